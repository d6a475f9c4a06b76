#include "gui/vport/VPort.h"
#include "gui/vport/RecordingBackend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = VPortRecord::Kind;

// A port pointed at a recording device of the given resolution.
struct RecordedPort {
    explicit RecordedPort(int dpi, Technology technology = vDISPLAY,
                          VRect page = VRect(0, 0, 800, 600))
        : device(dpi, page) {
        port.SetPort(&device, technology);
    }
    const std::vector<VPortRecord>& Records() const { return device.Records(); }

    RecordingBackend device;
    VPort port;
};

// Printing and picture services that record what the port asked of them.
class FakeHost : public VPortHost {
public:
    VPortBackend* BeginPrintJob(VPrintJob& job, VPrintStartErrors& errors) override {
        requested = job;
        errors = startErrors;
        if (startErrors.abortProc != 0 || startErrors.startDoc != 0 || userCancelsDialog)
            return nullptr;
        job.fromPage = 2;
        job.toPage = 3;
        return &printer;
    }
    bool PrintCancelled() const override { return cancelled; }
    int EndPrintJob() override {
        ++ended;
        return endError;
    }
    void AbortPrintJob() override { ++aborted; }
    void Warning(const std::string& title, const std::string& message) override {
        warnings.push_back(title + ": " + message);
    }
    VPortBackend* BeginPicture(int pageWidth, int pageHeight, int pages, int dpi) override {
        pictureSize = VRect(0, 0, pageWidth, pageHeight * pages);
        picture = std::make_unique<RecordingBackend>(dpi, VRect(0, 0, pageWidth, pageHeight));
        return picture.get();
    }
    bool EndPicture(const std::string& path, bool) override {
        savedPath = path;
        return true;
    }

    RecordingBackend printer{600, VRect(0, 0, 5100, 6600)};
    std::unique_ptr<RecordingBackend> picture;
    VRect pictureSize;
    std::string savedPath;
    VPrintJob requested;
    VPrintStartErrors startErrors;
    bool userCancelsDialog = false;
    bool cancelled = false;
    int endError = 0;
    int ended = 0;
    int aborted = 0;
    std::vector<std::string> warnings;
};

TEST(VFontTest, DescriptionsNameFaceSizeAndStyles) {
    struct Case {
        const char* description;
        const char* face;
        int size;
        bool bold, italic, underline;
        const char* reverse;
    };
    const Case cases[] = {
        {"Arial,10", "Arial", 10, false, false, false, "Arial,10"},
        {"Arial,36,i,b", "Arial", 36, true, true, false, "Arial,36,i,b"},
        {"Courier New,10,b", "Courier New", 10, true, false, false, "Courier New,10,b"},
        {"Times,12,BU", "Times", 12, true, false, true, "Times,12,b"},
        {"Times,14,xiy", "Times", 14, false, true, false, "Times,14,i"},
        {"Arial,9,", "Arial", 9, false, false, false, "Arial,9"},
        {"Arial, 11pt", "Arial", 11, false, false, false, "Arial,11"},
        {"Arial,abc", "Arial", 0, false, false, false, "Arial,0"},
        {"Arial,-5", "Arial", 0, false, false, false, "Arial,0"},
        {"Arial,99999999999999999999", "Arial", 4096, false, false, false, "Arial,4096"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        const VFont* font = VFont::FromDescription(c.description);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->Face(), c.face);
        EXPECT_EQ(font->Size(), c.size);
        EXPECT_EQ(font->IsBold(), c.bold);
        EXPECT_EQ(font->IsItalic(), c.italic);
        EXPECT_EQ(font->IsUnderline(), c.underline);
        EXPECT_EQ(font->Description(), c.reverse);
    }
}

TEST(VFontTest, DescriptionWithoutCommaSetsNothing) {
    VPort port;
    const VFont* before = port.GetFont("Arial,10");
    port.SelectAFont(before);
    EXPECT_EQ(port.GetFont("Arial"), nullptr);
    EXPECT_EQ(port.GetFont(""), nullptr);
    port.SelectAFont(port.GetFont("Arial"));
    EXPECT_EQ(port.GetCurrentFont(), before);
}

TEST(VFontTest, EqualFontsAreOneSharedObject) {
    VPort port;
    const VFont* a = port.GetFont("Arial,10");
    EXPECT_EQ(port.GetFont("Arial,10"), a);
    EXPECT_EQ(port.GetFont("Arial", 10, false, false, false), a);
    EXPECT_EQ(port.GetFont("Arial,36,i,b"), port.GetFont("Arial,36,b,i"));
    EXPECT_EQ(VFont::FromDescription(a->Description()), a);

    EXPECT_NE(port.GetFont("Arial,11"), a);
    EXPECT_NE(port.GetFont("Arial,10,u"), a);
    EXPECT_NE(port.GetFont("arial,10"), a);
    // Faces longer than the limit are cut, so both names meet in one font.
    const std::string longFace(200, 'x');
    EXPECT_EQ(port.GetFont(longFace, 10, false, false, false)->Face().size(),
              VFont::kMaxFaceLength);
    EXPECT_EQ(port.GetFont(longFace, 10, false, false, false),
              port.GetFont(longFace + "y", 10, false, false, false));
}

TEST(VPortTest, PenWidthsInPointsFollowTheTargetResolution) {
    struct Case {
        const char* name;
        int dpi;
        Technology target;
        bool wide; // WidePen(w), else SetPenWidth(w, true)
        int points;
        int expected;
    };
    const Case cases[] = {
        {"2 pt on a 600 dpi printer", 600, vPRINTER, false, 2, 16},
        {"WidePen(2) on a 600 dpi printer", 600, vPRINTER, true, 2, 16},
        {"WidePen(2) in a 600 dpi picture", 600, vMETAFILE, true, 2, 16},
        {"WidePen(2) on a 96 dpi screen is pixels", 96, vDISPLAY, true, 2, 2},
        {"3 pt on a 96 dpi screen", 96, vDISPLAY, false, 3, 4},
        {"1 pt on a 96 dpi screen", 96, vDISPLAY, false, 1, 1},
        {"3 pt at 300 dpi", 300, vPRINTER, false, 3, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedPort t(c.dpi, c.target);
        if (c.wide)
            t.port.WidePen(c.points);
        else
            t.port.SetPenWidth(c.points, true);
        EXPECT_EQ(t.port.GetCurrentPenWidth(), c.expected);
        // Read back in the units it was given in, so a drawing can keep its caller's width.
        if (c.wide) {
            EXPECT_EQ(t.port.GetCurrentWidePenWidth(), c.points);
        }
    }

    RecordedPort screen(96);
    screen.port.SetPenWidth(5, false);
    EXPECT_EQ(screen.port.GetCurrentPenWidth(), 5);
    EXPECT_DOUBLE_EQ(screen.port.PixelsPerPt(vDISPLAY), 96.0 / 72);
    EXPECT_DOUBLE_EQ(screen.port.PixelsPerPt(vPRINTER), 600.0 / 72);
}

TEST(VPortTest, WidePenIsSolidBlackWithSquareEnds) {
    RecordedPort t(600, vPRINTER);
    t.port.Red();
    t.port.WidePen(2);
    t.port.DrawLine(1, 2, 3, 4);
    ASSERT_EQ(t.Records().size(), 1u);
    const VPortRecord& line = t.Records()[0];
    EXPECT_EQ(line.kind, Kind::Line);
    EXPECT_EQ(line.points, (std::vector<VPoint>{{1, 2}, {3, 4}}));
    EXPECT_EQ(line.pen, (VPen{16, kVBlack, vSOLID_PEN, true}));
}

TEST(VPortTest, PatternPensUseTheCurrentColourOrBlack) {
    RecordedPort t(96);
    t.port.SetPenWidth(6, false);
    t.port.LtGray();
    EXPECT_EQ(t.port.GetPen(), (VPen{6, kVLtGray, vSOLID_PEN, true}));
    t.port.Dotted();
    EXPECT_EQ(t.port.GetCurrentPenWidth(), 1);
    t.port.DrawLine(VPoint{0, 0}, VPoint{10, 0});
    EXPECT_EQ(t.Records().back().pen, (VPen{1, kVLtGray, vDOTTED_PEN, false}));

    t.port.Blue();
    t.port.Solid();
    EXPECT_EQ(t.port.GetPen(), (VPen{1, kVBlue, vSOLID_PEN, false}));

    t.port.SetPenWidth(3, false);
    t.port.Hashed();
    EXPECT_EQ(t.port.GetPen(), (VPen{3, kVBlack, vDASHED_PEN, false}));
    EXPECT_EQ(t.port.GetColor(), kVBlue); // only the pen is black
}

TEST(VPortTest, ColoursSetPenTextAndBrush) {
    RecordedPort t(96);
    t.port.SelectAFont(t.port.GetFont("Arial,12"));
    t.port.Red();
    t.port.PaintRect(VRect(0, 0, 5, 5));
    t.port.PaintOval(VRect(0, 0, 5, 5));
    t.port.FrameOval(VRect(0, 0, 5, 5));
    t.port.DrawString(VRect(0, 0, 50, 16), "x", 'l');
    t.port.DrawString(VRect(0, 0, 50, 16), "x", 'l', true);
    const auto& r = t.Records();
    ASSERT_EQ(r.size(), 7u);
    EXPECT_EQ(r[0].color, kVRed);
    EXPECT_EQ(r[1].kind, Kind::FillOval);
    EXPECT_EQ(r[1].color, kVRed);
    EXPECT_EQ(r[2].pen.color, kVRed);
    EXPECT_EQ(r[4].kind, Kind::Text);
    EXPECT_EQ(r[4].color, kVRed);
    EXPECT_EQ(r[6].color, kVGrayText);
}

TEST(VPortTest, PolygonsPassEveryPointAndIgnoreEmptyInput) {
    RecordedPort t(96);
    const VPoint triangle[] = {{0, 0}, {10, 0}, {5, 8}};
    t.port.FramePoly(3, triangle);
    t.port.PaintPoly(3, triangle);
    t.port.FramePoly(0, triangle);
    t.port.PaintPoly(3, nullptr);
    ASSERT_EQ(t.Records().size(), 2u);
    EXPECT_EQ(t.Records()[0].kind, Kind::FramePolygon);
    EXPECT_EQ(t.Records()[1].points, (std::vector<VPoint>(triangle, triangle + 3)));
}

// A window's paint draws the rows it shows: a shape wholly above or below them is dropped,
// one that reaches into them (a framed one by its pen too) is drawn whole.
TEST(VPortTest, ShapesOutsideTheVisibleRowsAreDropped) {
    struct Case {
        VRect shape;
        bool framedSeen; // FrameRect and FrameOval, pen 3 wide
        bool paintedSeen;
    };
    const Case cases[] = {
        {VRect(0, 120, 50, 180), true, true},   // within
        {VRect(0, 50, 50, 300), true, true},    // across
        {VRect(0, 20, 50, 90), false, false},   // above
        {VRect(0, 20, 50, 97), true, false},    // above, the pen reaching in
        {VRect(0, 99, 50, 99), true, true},     // a row touching the top
        {VRect(0, 210, 50, 260), false, false}, // below
        {VRect(0, 204, 50, 260), true, false},  // below, the pen reaching in
        {VRect(0, 260, 50, 201), true, true},   // turned upside down, touching the bottom
    };
    for (const Case& c : cases) {
        RecordedPort t(96);
        t.port.SetPenWidth(3, false);
        t.port.SetVisibleArea(VRect(0, 100, 800, 200));
        t.port.FrameRect(c.shape);
        t.port.FrameOval(c.shape);
        const std::size_t framed = t.Records().size();
        t.port.PaintRect(c.shape);
        t.port.PaintOval(c.shape);
        const std::size_t painted = t.Records().size() - framed;
        EXPECT_EQ(framed, c.framedSeen ? 2u : 0u) << c.shape.top << ".." << c.shape.bottom;
        EXPECT_EQ(painted, c.paintedSeen ? 2u : 0u) << c.shape.top << ".." << c.shape.bottom;
        // Without a visible area (printing, pictures) everything is drawn.
        t.port.SetVisibleArea(std::nullopt);
        t.device.Clear();
        t.port.FrameRect(c.shape);
        t.port.PaintOval(c.shape);
        EXPECT_EQ(t.Records().size(), 2u);
    }
}

// At 96 dpi a 12-point font is 16 pixels: characters 10 wide, ascent 13, descent 3, and the
// box grows by 4 above and below.
TEST(VPortTest, DrawStringAlignsInTheEnlargedBox) {
    struct Case {
        char align;
        int x;
    };
    const Case cases[] = {{'l', 10}, {'c', 45}, {'r', 80}, {'x', 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.align));
        RecordedPort t(96);
        t.device.SetWindowBackground(VColor{1, 2, 3});
        t.port.SelectAFont(t.port.GetFont("Arial,12"));
        ASSERT_EQ(t.port.FontHeight(), 16);
        t.port.DrawString(VRect(10, 20, 110, 36), "abc", c.align);
        ASSERT_EQ(t.Records().size(), 2u);
        EXPECT_EQ(t.Records()[0].kind, Kind::FillRect);
        EXPECT_EQ(t.Records()[0].rect, VRect(10, 16, 110, 40));
        EXPECT_EQ(t.Records()[0].color, (VColor{1, 2, 3})); // a window's background
        const VPortRecord& text = t.Records()[1];
        EXPECT_EQ(text.text, "abc");
        EXPECT_EQ(text.font, "Arial,12");
        EXPECT_EQ(text.fontPixels, 16);
        EXPECT_EQ(text.points[0], (VPoint{c.x, 20 + 13}));
    }
}

TEST(VPortTest, DrawTextBackgroundRules) {
    struct Case {
        const char* name;
        Technology target;
        Mode mode;
        const char* text;
        int n;
        int fills;
        int texts;
    };
    const Case cases[] = {
        {"empty text paints only the background", vDISPLAY, vCOPY, "", 0, 1, 0},
        {"n of zero paints only the background", vDISPLAY, vCOPY, "abc", 0, 1, 0},
        {"negative n paints only the background", vPRINTER, vCOPY, "abc", -3, 1, 0},
        {"null text paints only the background", vPRINTER, vCOPY, nullptr, 5, 1, 0},
        {"merge mode keeps the background", vDISPLAY, vMERGE, "abc", 3, 0, 1},
        {"pictures keep the background", vMETAFILE, vCOPY, "abc", 3, 0, 1},
        {"n stops at the terminating zero", vPRINTER, vCOPY, "ab", 50, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedPort t(96, c.target);
        t.device.SetWindowBackground(VColor{1, 2, 3});
        t.port.SelectAFont(t.port.GetFont("Arial,12"));
        t.port.SetMode(c.mode);
        t.port.DrawText(VRect(0, 0, 100, 20), c.text, c.n, 'l', false);
        int fills = 0, texts = 0;
        for (const VPortRecord& r : t.Records()) {
            if (r.kind == Kind::FillRect) {
                ++fills;
                EXPECT_EQ(r.color, c.target == vDISPLAY ? (VColor{1, 2, 3}) : kVWhite);
            }
            if (r.kind == Kind::Text) {
                ++texts;
                EXPECT_EQ(r.text, std::string(c.text).substr(0, c.n));
            }
        }
        EXPECT_EQ(fills, c.fills);
        EXPECT_EQ(texts, c.texts);
    }
}

TEST(VPortTest, TabsAreExpandedAndAmpersandsKept) {
    RecordedPort t(96);
    t.port.SelectAFont(t.port.GetFont("Arial,12"));
    t.port.DrawString(VRect(0, 0, 400, 16), "a\tb&c", 'l');
    EXPECT_EQ(t.Records().back().text, "a       b&c");
    EXPECT_EQ(t.port.TextWidth("a\tb"), 9 * 10);
    EXPECT_EQ(t.port.TextWidth("abcdef", 2), 20);
    EXPECT_EQ(t.port.TextWidth("ab", 10), 20);
}

TEST(VPortTest, PicturesMeasureWithTheAverageCharacterWidth) {
    // A measuring device whose real widths differ from its average character width.
    class Proportional : public RecordingBackend {
    public:
        using RecordingBackend::RecordingBackend;
        int TextWidth(std::string_view text, const VFont&, int) override {
            return static_cast<int>(text.size()) * 3;
        }
    };
    Proportional device(600);
    VPort port;
    port.SetPort(&device, vMETAFILE);
    port.SelectAFont(port.GetFont("Arial,12")); // 100 dots, average width 60
    EXPECT_EQ(port.FontHeight(), 100);
    EXPECT_EQ(port.TextWidth("abcd"), 240);
    EXPECT_EQ(port.MaxCharWidth(), 100);
    port.DrawString(VRect(0, 0, 1000, 100), "abcd", 'r');
    EXPECT_EQ(device.Records().back().points[0].x, 1000 - 240);

    port.SetPort(&device, vPRINTER);
    EXPECT_EQ(port.TextWidth("abcd"), 12);
}

TEST(VPortTest, FramedTextFrameAndShadow) {
    RecordedPort t(600, vPRINTER);
    t.port.SelectAFont(t.port.GetFont("Arial,10")); // 83 dots, characters 50 wide
    t.port.SetPenWidth(3, false);
    t.port.Blue();
    const VPen before = t.port.GetPen();
    t.port.FramedText("Hi", VPoint{100, 50});

    const auto& r = t.Records();
    ASSERT_EQ(r.size(), 5u);
    // The text box: 100 wide, 83 tall, enlarged by 20 above and below.
    EXPECT_EQ(r[0].kind, Kind::FillRect);
    EXPECT_EQ(r[0].rect, VRect(100, 30, 200, 153));
    EXPECT_EQ(r[1].kind, Kind::Text);
    EXPECT_EQ(r[1].points[0].x, 100);
    // The frame: 3 points (25 dots) out left and right, 2 points (16 dots) up and down.
    const VRect frame(75, 34, 225, 149);
    EXPECT_EQ(r[2].kind, Kind::FrameRect);
    EXPECT_EQ(r[2].rect, frame);
    EXPECT_EQ(r[2].pen.width, 8); // 1 point
    EXPECT_EQ(r[2].pen.color, kVBlue);
    EXPECT_EQ(r[3].points, (std::vector<VPoint>{{77, 149}, {225, 149}}));
    EXPECT_EQ(r[4].points, (std::vector<VPoint>{{225, 36}, {225, 149}}));
    EXPECT_EQ(r[3].pen.width, 8);
    EXPECT_EQ(t.port.GetPen(), before);
    EXPECT_EQ(t.port.GetCurrentPenWidth(), 3);
}

// At 96 dpi a 12-point font is 16 pixels; "abc" is 30 wide and the text's middle lies
// 5 pixels above the baseline (ascent 13, cell 16).
TEST(VPortTest, RotatedTextNeverReadsUpsideDown) {
    struct Case {
        double angle;
        double drawnAngle;
        VPoint origin;
    };
    const VPoint p{200, 100};
    const Case cases[] = {
        {0, 0, {200, 105}},     {180, 0, {170, 105}}, {90, 90, {205, 100}},  {270, 270, {195, 100}},
        {-90, 270, {195, 100}}, {540, 0, {170, 105}}, {135, 315, {175, 82}}, {91, 271, {194, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        RecordedPort t(96);
        t.port.DrawRotatedText("abc", p, t.port.GetFont("Arial,12"), c.angle);
        ASSERT_EQ(t.Records().size(), 1u); // no background
        const VPortRecord& text = t.Records()[0];
        EXPECT_NEAR(text.angle, c.drawnAngle, 1e-9);
        EXPECT_EQ(text.points[0], c.origin);
        EXPECT_EQ(text.fontPixels, 16);
    }
}

TEST(VPortTest, RotatedTextKeepsTheCurrentFont) {
    RecordedPort t(96);
    const VFont* current = t.port.GetFont("Arial,8");
    t.port.SelectAFont(current);
    t.port.DrawRotatedText("abc", VPoint{0, 0}, t.port.GetFont("Times,20,b"), 45);
    EXPECT_EQ(t.Records().back().font, "Times,20,b");
    EXPECT_EQ(t.port.GetCurrentFont(), current);
}

TEST(VPortTest, NothingIsDrawnWithoutATarget) {
    RecordingBackend device(96);
    VPort port;
    port.SetPort(&device, vDISPLAY);
    port.SetPort(nullptr, vDISPLAY);
    ASSERT_FALSE(port.HasTarget());
    const VFont* font = port.GetFont("Arial,12");
    port.SelectAFont(font);
    const VRect r(0, 0, 50, 50);
    const VPoint points[] = {{0, 0}, {5, 5}, {0, 5}};
    port.DrawLine(0, 0, 10, 10);
    port.FrameRect(r);
    port.FrameOval(r);
    port.PaintRect(r);
    port.PaintOval(r);
    port.FramePoly(3, points);
    port.PaintPoly(3, points);
    port.EraseRect(r);
    port.DrawString(r, "abc", 'c');
    port.DrawText(r, "abc", 3, 'l', true);
    port.FramedText("abc", VPoint{1, 1});
    port.DrawRotatedText("abc", VPoint{1, 1}, font, 30);
    port.DrawBitmap(r, "NAIL");
    EXPECT_TRUE(device.Records().empty());
    EXPECT_FALSE(port.StartPage());
    EXPECT_FALSE(port.CreateMetafile(1));
    VRect page(1, 2, 3, 4);
    port.PrintingRect(page);
    EXPECT_EQ(page, VRect());
    // Layout still measures, with the fixed estimates.
    EXPECT_EQ(port.FontHeight(), 16);
    EXPECT_EQ(port.TextWidth("abc"), 30);
    EXPECT_EQ(port.FontAscent(), 13);
}

TEST(VPortTest, EraseRectOnlyOnScreen) {
    RecordedPort screen(96);
    screen.device.SetWindowBackground(VColor{9, 9, 9});
    screen.port.EraseRect(VRect(0, 0, 4, 4));
    ASSERT_EQ(screen.Records().size(), 1u);
    EXPECT_EQ(screen.Records()[0].color, (VColor{9, 9, 9}));

    RecordedPort printer(600, vPRINTER);
    printer.port.EraseRect(VRect(0, 0, 4, 4));
    EXPECT_TRUE(printer.Records().empty());
}

TEST(VPortTest, SaveAndRestorePort) {
    RecordingBackend screen(96), printer(600);
    VPort port;
    port.SetPort(&screen, vDISPLAY);
    port.SavePort();
    port.SetPort(&printer, vPRINTER);
    port.DrawBitmap(VRect(0, 0, 8, 8), "NAIL");
    port.RestorePort();
    EXPECT_EQ(port.GetBackend(), &screen);
    EXPECT_TRUE(port.IsDisplay());
    ASSERT_EQ(printer.Records().size(), 1u);
    EXPECT_EQ(printer.Records()[0].kind, Kind::Bitmap);
    EXPECT_EQ(printer.Records()[0].text, "NAIL");
}

TEST(VPortTest, PageRectangles) {
    RecordedPort printer(600, vPRINTER, VRect(0, 0, 5100, 6600));
    VRect r;
    printer.port.PhysPageRect(r);
    EXPECT_EQ(r, VRect(0, 0, 5100, 6600));
    printer.port.PrintingRect(r);
    EXPECT_EQ(r, VRect(600, 600, 4500, 6000));

    RecordedPort picture(300, vMETAFILE, VRect(0, 0, 2550, 3300));
    picture.port.PrintingRect(r);
    EXPECT_EQ(r, VRect(0, 0, 1950, 2700));
}

TEST(VPortTest, PrintJobRunsOnThePrinterAndReturns) {
    RecordingBackend screen(96);
    FakeHost host;
    VPort port;
    port.SetHost(&host);
    port.SetPort(&screen, vDISPLAY);

    ASSERT_TRUE(port.StartDoc("A job name longer than thirty-one characters", 1, 9));
    EXPECT_EQ(port.GetJobName(), "A job name longer than thirty-o");
    EXPECT_EQ(host.requested.fromPage, 1);
    EXPECT_EQ(port.GetPageFrom(), 2); // as chosen in the dialog
    EXPECT_EQ(port.GetPageTo(), 3);
    EXPECT_EQ(port.GetBackend(), &host.printer);
    EXPECT_TRUE(port.IsPrinter());
    EXPECT_TRUE(port.StartPage());
    port.DrawLine(0, 0, 1, 1);
    EXPECT_TRUE(port.EndPage());
    EXPECT_TRUE(port.EndDoc());
    EXPECT_EQ(host.ended, 1);
    EXPECT_EQ(host.printer.PagesStarted(), 1);
    EXPECT_EQ(host.printer.Records().size(), 1u);
    EXPECT_EQ(port.GetBackend(), &screen);
    EXPECT_TRUE(host.warnings.empty());
}

TEST(VPortTest, PrintFailuresAreReportedAndAbandonTheJob) {
    RecordingBackend screen(96);
    {
        FakeHost host;
        host.startErrors.startDoc = -3;
        VPort port;
        port.SetHost(&host);
        EXPECT_FALSE(port.StartDoc("Trees", 0, 0));
        EXPECT_EQ(host.warnings, std::vector<std::string>{"Trees: Escape STARTDOC error -3"});
    }
    {
        FakeHost host;
        host.userCancelsDialog = true;
        VPort port;
        port.SetHost(&host);
        EXPECT_FALSE(port.StartDoc("Trees", 0, 0));
        EXPECT_TRUE(host.warnings.empty());
    }
    {
        FakeHost host;
        host.printer.FailPagesWith(7);
        VPort port;
        port.SetHost(&host);
        port.SetPort(&screen, vDISPLAY);
        ASSERT_TRUE(port.StartDoc("Trees", 0, 0));
        EXPECT_FALSE(port.StartPage());
        EXPECT_EQ(host.warnings, std::vector<std::string>{"Trees: Escape NEWFRAME error 7"});
        EXPECT_EQ(host.aborted, 1);
        EXPECT_FALSE(port.IsPrinting());
        EXPECT_EQ(port.GetBackend(), &screen);
    }
    {
        FakeHost host;
        VPort port;
        port.SetHost(&host);
        ASSERT_TRUE(port.StartDoc("Trees", 0, 0));
        host.cancelled = true;
        EXPECT_FALSE(port.EndDoc());
        EXPECT_EQ(host.aborted, 1);
        EXPECT_EQ(host.ended, 0);
    }
    {
        FakeHost host;
        host.endError = 4;
        VPort port;
        port.SetHost(&host);
        ASSERT_TRUE(port.StartDoc("Trees", 0, 0));
        EXPECT_FALSE(port.EndDoc());
        EXPECT_EQ(host.warnings, std::vector<std::string>{"Trees: Escape ENDDOC error 4"});
    }
}

TEST(VPortTest, PicturesAreRecordedAtThePrinterResolution) {
    RecordingBackend screen(96);
    FakeHost host;
    VPort port;
    port.SetHost(&host);
    port.SetPort(&screen, vDISPLAY);
    port.SetPrinterPage(300, 2550, 3300);

    ASSERT_TRUE(port.CreateMetafile(2));
    EXPECT_EQ(host.pictureSize, VRect(0, 0, 2550, 6600));
    EXPECT_TRUE(port.IsPicture());
    EXPECT_DOUBLE_EQ(port.PixelsPerPt(), 300.0 / 72);
    port.WidePen(1);
    EXPECT_EQ(port.GetCurrentPenWidth(), 4);
    EXPECT_FALSE(port.CreateMetafile(1)); // one recording at a time
    EXPECT_TRUE(port.SaveMetafileToDisk("tree.svg", true, 2));
    EXPECT_EQ(host.savedPath, "tree.svg");
    EXPECT_EQ(port.GetBackend(), &screen);
    EXPECT_FALSE(port.SaveMetafileToDisk("again.svg", true, 2));

    VPort hostless;
    EXPECT_FALSE(hostless.CreateMetafile(1));
}

} // namespace
