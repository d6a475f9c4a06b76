#include "Tests.h"
#include "app/QuenlithApplication.h"
#include "support/QtTestMain.h"

int main(int argc, char** argv) {
    // The program's own application, whose events survive running out of memory.
    return RunQtTests<QuenlithApplication>(argc, argv,
                                           {{"CommandTableTest", MakeCommandTableTest},
                                            {"StartupTest", MakeStartupTest},
                                            {"DocumentTest", MakeDocumentTest},
                                            {"LogWindowTest", MakeLogWindowTest},
                                            {"ProjectWindowsTest", MakeProjectWindowsTest},
                                            {"AnalysisTest", MakeAnalysisTest},
                                            {"TreeEditorTest", MakeTreeEditorTest},
                                            {"WindowCommandsTest", MakeWindowCommandsTest},
                                            {"FrameWindowsTest", MakeFrameWindowsTest},
                                            {"ZoomTest", MakeZoomTest}});
}
