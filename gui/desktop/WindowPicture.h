#ifndef QNL_DESKTOP_WINDOWPICTURE_H
#define QNL_DESKTOP_WINDOWPICTURE_H

#include "PictureTarget.h"
#include "VGeometry.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QPageLayout;

/// The size of a window's picture: what the window would print over a number of pages,
/// measured as the printer measures it. The picture is one page wide and that many pages
/// tall, less two inches in each direction (a picture has no margins of its own), in dots
/// at dpi.
struct PictureArea {
    int width = 0;
    int height = 0;
    int dpi = 0;
};

PictureArea PictureAreaOf(const QPageLayout& page, int pages, int dpi);

/// Draws into the rectangle it is given, through the port.
using DrawFunction = std::function<void(VRect&)>;

/// Draws a picture of area into the file path, in the format its suffix names (.svg, .pdf
/// or .png; a PNG is rasterised at no more than 150 dots per inch). The file is written
/// whole or left as it was; false with why on failure.
bool SavePictureFile(const QString& path, const PictureArea& area, const DrawFunction& draw,
                     QString& why);
/// Draws a picture of area in memory as the bytes of a file of format.
bool RenderPicture(PictureFormat format, const PictureArea& area, const DrawFunction& draw,
                   QByteArray& out);
/// Puts a picture on the clipboard as image/png (and as an image) and image/svg+xml.
void PutPictureOnClipboard(const QByteArray& png, const QByteArray& svg);

/// The filter of the dialog that saves pictures.
QString PictureFileFilter();

#endif
