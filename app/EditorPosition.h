#ifndef QNL_APP_EDITORPOSITION_H
#define QNL_APP_EDITORPOSITION_H

#include <string>

class QTextDocument;

/// Where a reader's position in text (a Scanner position, as a failed read reports it)
/// lies in shown, the same text as an editor shows it: line ends made line feeds, UTF-8
/// decoded into Qt's characters. The position goes through its line and column, so it
/// is right whatever the line ends of text and however many bytes its characters take.
int EditorPosition(const std::string& text, long readerPosition, const QTextDocument& shown);

#endif
