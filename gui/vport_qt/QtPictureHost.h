#ifndef QNL_VPORT_QT_QTPICTUREHOST_H
#define QNL_VPORT_QT_QTPICTUREHOST_H

#include "RecordingBackend.h"
#include "VPortHost.h"

#include <memory>

/// Picture recording for VPort::CreateMetafile / SaveMetafileToDisk without a window system.
///
/// The drawing is recorded (measured with Qt's font metrics) and written when saved, in the
/// format the file name's suffix asks for: ".svg", ".pdf" or ".png". Other names fail, since
/// Qt writes no enhanced or classic metafiles. The desktop host adds dialogs, printing and the
/// clipboard on top of this one.
class QtPictureHost : public VPortHost {
public:
    QtPictureHost();
    ~QtPictureHost() override;

    VPortBackend* BeginPicture(int pageWidth, int pageHeight, int pages, int dpi) override;
    bool EndPicture(const std::string& path, bool enhanced) override;

private:
    class Recorder;
    std::unique_ptr<Recorder> recorder_;
    int width_ = 0;
    int height_ = 0;
    int dpi_ = 0;
};

#endif
