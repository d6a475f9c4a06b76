#ifndef QNL_GUI_VPORT_VPORT_H
#define QNL_GUI_VPORT_VPORT_H

#include "gui/vport/VFont.h"
#include "gui/vport/VGeometry.h"
#include "gui/vport/VPortBackend.h"
#include "gui/vport/VPortHost.h"
#include "gui/vport/VPortTypes.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

/// The drawing port: every picture of the program is drawn through it.
///
/// The port is pointed at a target (a window, the printer or a picture being recorded) by
/// SetPort with the target's backend, carries the current pen, colour and font, and draws in
/// integer device coordinates. Sizes that must look alike on screen and paper (font sizes,
/// pen widths, margins) are given in points and converted with the target's resolution.
/// Every drawing operation does nothing while the port has no target.
///
/// The application draws through the one port returned by GetVPort(); other instances are
/// only for tests. The port observes its backend and host and never owns them.
class VPort {
public:
    VPort() = default;
    VPort(const VPort&) = delete;
    VPort& operator=(const VPort&) = delete;

    // --- target
    /// Points the port at backend as a target of kind target; null means no target. The
    /// backend's resolution becomes the resolution of that kind of target.
    void SetPort(VPortBackend* backend, Technology target);
    VPortBackend* GetBackend() const { return backend_; }
    Technology GetTechnology() const { return technology_; }
    bool HasTarget() const { return backend_ != nullptr; }
    bool IsDisplay() const { return technology_ == vDISPLAY; }
    bool IsPrinter() const { return technology_ == vPRINTER; }
    bool IsPicture() const { return technology_ == vMETAFILE; }
    /// Remembers the current target (one slot); RestorePort points the port back at it.
    void SavePort();
    void RestorePort();
    void SetMode(Mode mode) { mode_ = mode; }
    Mode GetMode() const { return mode_; }
    /// The platform services for dialogs, printing and pictures; null = none.
    void SetHost(VPortHost* host) { host_ = host; }

    // --- units
    /// Dots per inch / 72 of a kind of target. Pictures recorded by CreateMetafile have the
    /// printer's resolution; a picture drawn straight into a file has its own.
    double PixelsPerPt(Technology target) const;
    double PixelsPerPt() const { return PixelsPerPt(technology_); }
    /// Sets the resolution of a kind of target; SetPort does so from the backend.
    void SetResolution(Technology target, int dpi);
    int GetResolution(Technology target) const;

    // --- pens and colours
    /// Current width: w device units, or w × PixelsPerPt() truncated when inPoints.
    void SetPenWidth(int w, bool inPoints);
    /// Current width w in the units of wide pens: points for the printer and pictures,
    /// pixels on screen, so that wide lines look alike in the window and in print.
    void SetWidePenWidth(int w) { SetPenWidth(w, technology_ != vDISPLAY); }
    /// SetWidePenWidth(w), then a solid black pen of that width with square ends and mitred
    /// joins.
    void WidePen(int w);
    int GetCurrentPenWidth() const { return penWidth_; }
    /// The current width in the units SetWidePenWidth and WidePen take, at least 1; a width
    /// they set reads back as given.
    int GetCurrentWidePenWidth() const;
    /// One-unit pens in the current colour; the current width becomes 1.
    void Solid();
    void Dotted();
    /// A dashed black pen of the current width.
    void Hashed();
    /// Each sets the current colour, the text colour, a solid pen of the current width in that
    /// colour (square ends, mitred joins) and a fill brush of that colour.
    void Black() { SetColor(kVBlack); }
    void Blue() { SetColor(kVBlue); }
    void Red() { SetColor(kVRed); }
    void LtGray() { SetColor(kVLtGray); }
    void White() { SetColor(kVWhite); }
    const VPen& GetPen() const { return pen_; }
    VColor GetColor() const { return color_; }
    VColor GetTextColor() const { return textColor_; }
    VColor GetBrushColor() const { return brush_; }

    // --- lines and shapes
    /// The part of the drawing that will be seen (a window shows a part of a tall tree):
    /// lines, text, rectangles and ovals wholly above or below it are dropped before they
    /// are measured or drawn, so that drawing a large tree costs what its visible part costs. None:
    /// every primitive is drawn (printing, pictures).
    void SetVisibleArea(std::optional<VRect> area) { visible_ = area; }
    const std::optional<VRect>& VisibleArea() const { return visible_; }
    /// False when the rows top..bottom lie wholly outside the visible area.
    bool RowsVisible(int top, int bottom) const {
        return !visible_ || (bottom >= visible_->top && top <= visible_->bottom);
    }

    void DrawLine(VPoint from, VPoint to);
    void DrawLine(int x1, int y1, int x2, int y2) { DrawLine(VPoint{x1, y1}, VPoint{x2, y2}); }
    void FrameRect(const VRect& r);
    void FrameOval(const VRect& r);
    void PaintRect(const VRect& r);
    void PaintOval(const VRect& r);
    void FramePoly(int n, const VPoint* points);
    void PaintPoly(int n, const VPoint* points);
    /// Fills with the window's background colour; on screen only.
    void EraseRect(const VRect& r);

    // --- fonts and text metrics
    /// The shared font of a description such as "Courier New,10,b"; null without a comma.
    const VFont* GetFont(std::string_view description) const;
    const VFont* GetFont(std::string_view face, int size, bool bold, bool italic,
                         bool underline) const;
    /// Makes font current; null is ignored.
    void SelectAFont(const VFont* font);
    const VFont* GetCurrentFont() const { return font_; }
    /// Lets the user pick a font (through the host); returns font when nothing was chosen.
    const VFont* ChooseAFont(const VFont* font);
    /// Current font's nominal size × PixelsPerPt(), truncated; 0 without a font.
    int FontHeight() const;
    int FontAscent() const;
    /// For pictures: FontHeight().
    int MaxCharWidth() const;
    /// Width of the first n bytes of text (clamped to the text); for pictures, the number of
    /// characters × the font's average character width.
    int TextWidth(const char* text, int n) const;
    int TextWidth(std::string_view text) const;

    // --- text
    /// One line of text in box r, enlarged first by FontHeight() / 4 above and below: align 'c'
    /// centres, 'r' right-aligns, anything else left-aligns; centred vertically; tabs are
    /// expanded, '&' is shown as itself; grey draws in the disabled-text colour. Except in
    /// vMERGE mode and in pictures the enlarged box is filled first (white; the window
    /// background on screen). Empty text or n <= 0 draws only that background. The port
    /// places the text itself (x from TextWidth and the alignment, the text cell centred in
    /// the box), so pictures, measured with average widths, line up the same way.
    void DrawText(const VRect& r, const char* text, int n, char align, bool grey);
    void DrawString(const VRect& r, std::string_view text, char align, bool grey = false);
    /// Text left-aligned in a box with top left p, FontHeight() tall and as wide as the text,
    /// framed with a 1-point pen 3 points out horizontally and 2 points vertically, and a
    /// drop shadow along the frame's bottom and right edges. The pen is left as it was.
    void FramedText(std::string_view text, VPoint p);
    /// Text along angle (degrees, counter-clockwise) from p, background transparent, with p on
    /// the middle of the text's height. Angles strictly between 90 and 270 are turned a further
    /// 180 and the text right-aligned, ending at p, so that it never reads upside down.
    void DrawRotatedText(std::string_view text, VPoint p, const VFont* font, double angle);
    /// A named bitmap scaled into r ("NAIL" marks nodes).
    void DrawBitmap(const VRect& r, std::string_view name);

    // --- pictures (realised by the host)
    /// Starts recording a picture pages printed pages tall and one page wide, measured with
    /// the printer's page and resolution; the port draws into it until SaveMetafileToDisk.
    bool CreateMetafile(int pages);
    /// Ends the recording, points the port back at its previous target and writes the picture;
    /// false when the picture or the file cannot be made.
    bool SaveMetafileToDisk(const std::string& path, bool enhanced, int pages);
    /// Puts the picture on the clipboard, ending its recording first when it is still being
    /// drawn (the port goes back to its previous target); false when there is no picture.
    bool CopyMetafileToClipboard();

    // --- printing (dialogs and the job itself are realised by the host)
    bool PrinterSetup();
    /// The printer's page in dots at its resolution, used for pictures and printing rects.
    void SetPrinterPage(int dpi, int width, int height);
    /// Shows the print dialog (page range offered when fromPage > 0), starts the job and points
    /// the port at the printer. False when cancelled or failed (failures shown in a warning box
    /// titled with the job name: "Escape SETABORTPROC error %d", "Escape STARTDOC error %d").
    bool StartDoc(std::string_view jobName, int fromPage, int toPage);
    /// False on failure ("Escape NEWFRAME error %d"); the job is then abandoned.
    bool StartPage();
    bool EndPage();
    /// Ends the job, or abandons it when the user cancelled ("Escape ENDDOC error %d"); the
    /// port returns to the target it had before StartDoc.
    bool EndDoc();
    void AbortPrinting();
    bool IsPrinting() const { return printing_; }
    const std::string& GetJobName() const { return jobName_; }
    int GetPageFrom() const { return pageFrom_; }
    int GetPageTo() const { return pageTo_; }
    /// The page less a one-inch margin on every side; for pictures, the page size less two
    /// inches in each dimension (from the top left). Empty without a target.
    void PrintingRect(VRect& r) const;
    /// The whole page; empty without a target.
    void PhysPageRect(VRect& r) const;

    static constexpr std::size_t kMaxJobName = 31;

private:
    void SetColor(VColor color);
    /// False when r, widened by reach rows each way, lies wholly outside the visible area.
    bool ShapeVisible(const VRect& r, int reach) const;
    int DevicePixels(const VFont& font) const;
    VFontMetrics CurrentMetrics() const;
    void DrawTextRun(const VRect& box, std::string_view text, char align, VColor color);
    void PrintFailure(const char* what, int code);
    /// True for a page that started or ended (code 0); otherwise reports the failure and
    /// ends the printing.
    bool PageStepDone(int code);
    void FinishJob();

    VPortBackend* backend_ = nullptr;
    Technology technology_ = vDISPLAY;
    VPortBackend* savedBackend_ = nullptr;
    Technology savedTechnology_ = vDISPLAY;
    // The target before a print job or picture took the port over.
    VPortBackend* outerBackend_ = nullptr;
    Technology outerTechnology_ = vDISPLAY;
    VPortHost* host_ = nullptr;
    Mode mode_ = vCOPY;

    int penWidth_ = 1;
    VPen pen_{};
    VColor color_ = kVBlack;
    VColor textColor_ = kVBlack;
    VColor brush_ = kVBlack;
    const VFont* font_ = nullptr;

    int screenDpi_ = 96;
    int printerDpi_ = 600;
    int pictureDpi_ = 600;        // pictures recorded by CreateMetafile use the printer's
    int printerPageWidth_ = 5100; // US Letter at 600 dpi until a printer says otherwise
    int printerPageHeight_ = 6600;

    bool printing_ = false;
    bool recording_ = false;
    std::string jobName_;
    int pageFrom_ = 0;
    int pageTo_ = 0;
    std::optional<VRect> visible_;
};

/// The one application-wide drawing port.
VPort& GetVPort();

#endif
