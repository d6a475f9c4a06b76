#include "gui/vport/VPort.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int kPointsPerInch = 72;
constexpr int kTabStop = 8; // characters between tab stops

// The text as drawn: tabs become spaces up to the next tab stop.
std::string ExpandTabs(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    int column = 0;
    for (char c : text) {
        if (c == '\t') {
            do {
                out += ' ';
                ++column;
            } while (column % kTabStop != 0);
            continue;
        }
        out += c;
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++column;
    }
    return out;
}

// The first n bytes of text, stopping early at a terminating zero.
std::string_view Prefix(const char* text, int n) {
    if (text == nullptr || n <= 0) return {};
    std::size_t length = 0;
    while (length < static_cast<std::size_t>(n) && text[length] != '\0')
        ++length;
    return {text, length};
}

int CountCharacters(std::string_view text) {
    int count = 0;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

// Truncated w × dpi / 72, computed exactly in integers.
int PointsToDots(int points, int dpi) {
    const long long dots = static_cast<long long>(points) * dpi / kPointsPerInch;
    if (dots > INT_MAX) return INT_MAX;
    if (dots < INT_MIN) return INT_MIN;
    return static_cast<int>(dots);
}

// The fewest points that PointsToDots turns into at least dots: its exact inverse for every
// width it made at 72 dpi or more (a truncated quotient would turn 2 points at 600 dpi, 16 dots,
// into 1 point).
int DotsToPoints(int dots, int dpi) {
    if (dots <= 0 || dpi <= 0) return 0;
    return static_cast<int>((static_cast<long long>(dots) * kPointsPerInch + dpi - 1) / dpi);
}

} // namespace

VPort& GetVPort() {
    static VPort port;
    return port;
}

// --- target

void VPort::SetPort(VPortBackend* backend, Technology target) {
    backend_ = backend;
    technology_ = target;
    if (backend_ != nullptr) SetResolution(target, backend_->Dpi());
}

void VPort::SavePort() {
    savedBackend_ = backend_;
    savedTechnology_ = technology_;
}

void VPort::RestorePort() {
    SetPort(savedBackend_, savedTechnology_);
}

// --- units

double VPort::PixelsPerPt(Technology target) const {
    return static_cast<double>(GetResolution(target)) / kPointsPerInch;
}

void VPort::SetResolution(Technology target, int dpi) {
    if (dpi <= 0) return;
    switch (target) {
    case vDISPLAY:
        screenDpi_ = dpi;
        break;
    case vPRINTER:
        printerDpi_ = dpi;
        break;
    case vMETAFILE:
        pictureDpi_ = dpi;
        break;
    }
}

int VPort::GetResolution(Technology target) const {
    switch (target) {
    case vDISPLAY:
        return screenDpi_;
    case vPRINTER:
        return printerDpi_;
    case vMETAFILE:
        return pictureDpi_;
    }
    return screenDpi_;
}

// --- pens and colours

void VPort::SetPenWidth(int w, bool inPoints) {
    penWidth_ = inPoints ? PointsToDots(w, GetResolution(technology_)) : w;
}

int VPort::GetCurrentWidePenWidth() const {
    const int width =
        technology_ == vDISPLAY ? penWidth_ : DotsToPoints(penWidth_, GetResolution(technology_));
    return std::max(1, width);
}

void VPort::WidePen(int w) {
    SetWidePenWidth(w);
    pen_ = VPen{penWidth_, kVBlack, vSOLID_PEN, true};
}

void VPort::Solid() {
    penWidth_ = 1;
    pen_ = VPen{1, color_, vSOLID_PEN, false};
}

void VPort::Dotted() {
    penWidth_ = 1;
    pen_ = VPen{1, color_, vDOTTED_PEN, false};
}

void VPort::Hashed() {
    pen_ = VPen{penWidth_, kVBlack, vDASHED_PEN, false};
}

void VPort::SetColor(VColor color) {
    color_ = color;
    textColor_ = color;
    brush_ = color;
    pen_ = VPen{penWidth_, color, vSOLID_PEN, true};
}

// --- lines and shapes

void VPort::DrawLine(VPoint from, VPoint to) {
    if (backend_ == nullptr) return;
    // A wide pen reaches its width beyond the line's ends.
    const int reach = penWidth_ + 1;
    if (!RowsVisible(std::min(from.y, to.y) - reach, std::max(from.y, to.y) + reach)) return;
    backend_->Line(from, to, pen_);
}

bool VPort::ShapeVisible(const VRect& r, int reach) const {
    return RowsVisible(std::min(r.top, r.bottom) - reach, std::max(r.top, r.bottom) + reach);
}

void VPort::FrameRect(const VRect& r) {
    if (backend_ != nullptr && ShapeVisible(r, penWidth_ + 1)) backend_->FrameRect(r, pen_);
}

void VPort::FrameOval(const VRect& r) {
    if (backend_ != nullptr && ShapeVisible(r, penWidth_ + 1)) backend_->FrameOval(r, pen_);
}

void VPort::PaintRect(const VRect& r) {
    if (backend_ != nullptr && ShapeVisible(r, 1)) backend_->FillRect(r, brush_);
}

void VPort::PaintOval(const VRect& r) {
    if (backend_ != nullptr && ShapeVisible(r, 1)) backend_->FillOval(r, brush_);
}

void VPort::FramePoly(int n, const VPoint* points) {
    if (backend_ != nullptr && points != nullptr && n > 0)
        backend_->FramePolygon(std::span<const VPoint>(points, static_cast<std::size_t>(n)), pen_);
}

void VPort::PaintPoly(int n, const VPoint* points) {
    if (backend_ != nullptr && points != nullptr && n > 0)
        backend_->FillPolygon(std::span<const VPoint>(points, static_cast<std::size_t>(n)), brush_);
}

void VPort::EraseRect(const VRect& r) {
    if (backend_ != nullptr && technology_ == vDISPLAY)
        backend_->FillRect(r, backend_->WindowBackground());
}

// --- fonts and text metrics

const VFont* VPort::GetFont(std::string_view description) const {
    return VFont::FromDescription(description);
}

const VFont* VPort::GetFont(std::string_view face, int size, bool bold, bool italic,
                            bool underline) const {
    return VFont::Get(face, size, bold, italic, underline);
}

void VPort::SelectAFont(const VFont* font) {
    if (font != nullptr) font_ = font;
}

const VFont* VPort::ChooseAFont(const VFont* font) {
    if (host_ == nullptr) return font;
    const VFont* chosen = host_->ChooseFont(font);
    return chosen != nullptr ? chosen : font;
}

int VPort::DevicePixels(const VFont& font) const {
    return PointsToDots(font.Size(), GetResolution(technology_));
}

int VPort::FontHeight() const {
    return font_ != nullptr ? DevicePixels(*font_) : 0;
}

VFontMetrics VPort::CurrentMetrics() const {
    if (font_ == nullptr) return {};
    const int px = FontHeight();
    return backend_ != nullptr ? backend_->Metrics(*font_, px) : EstimatedFontMetrics(px);
}

int VPort::FontAscent() const {
    return CurrentMetrics().ascent;
}

int VPort::MaxCharWidth() const {
    return technology_ == vMETAFILE ? FontHeight() : CurrentMetrics().maxCharWidth;
}

int VPort::TextWidth(const char* text, int n) const {
    return TextWidth(Prefix(text, n));
}

int VPort::TextWidth(std::string_view text) const {
    if (font_ == nullptr || text.empty()) return 0;
    const std::string expanded = ExpandTabs(text);
    const int px = FontHeight();
    if (backend_ == nullptr) return EstimatedTextWidth(expanded, px);
    // Pictures cannot be measured while they are recorded: estimate from the average width.
    if (technology_ == vMETAFILE)
        return CountCharacters(expanded) * backend_->Metrics(*font_, px).averageCharWidth;
    return backend_->TextWidth(expanded, *font_, px);
}

// --- text

void VPort::DrawText(const VRect& r, const char* text, int n, char align, bool grey) {
    if (backend_ == nullptr) return;
    VRect box = r;
    const int quarter = FontHeight() / 4;
    box.Inset(0, -quarter);
    if (!RowsVisible(box.top, box.bottom)) return;
    if (mode_ != vMERGE && technology_ != vMETAFILE)
        backend_->FillRect(box, technology_ == vDISPLAY ? backend_->WindowBackground() : kVWhite);
    const std::string_view line = Prefix(text, n);
    if (line.empty() || font_ == nullptr) return;
    DrawTextRun(box, ExpandTabs(line), align, grey ? kVGrayText : textColor_);
}

void VPort::DrawString(const VRect& r, std::string_view text, char align, bool grey) {
    const int n =
        text.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(text.size());
    DrawText(r, text.data(), n, align, grey);
}

void VPort::DrawTextRun(const VRect& box, std::string_view text, char align, VColor color) {
    const int width = TextWidth(text);
    int x = box.left;
    if (align == 'c')
        x = box.left + (box.GetWidth() - width) / 2;
    else if (align == 'r')
        x = box.right - width;
    const VFontMetrics m = CurrentMetrics();
    const int top = box.top + (box.GetHeight() - (m.ascent + m.descent)) / 2;
    backend_->Text(VPoint{x, top + m.ascent}, text, *font_, FontHeight(), color, 0.0);
}

void VPort::FramedText(std::string_view text, VPoint p) {
    if (backend_ == nullptr || font_ == nullptr) return;
    const VRect box(p.x, p.y, p.x + TextWidth(text), p.y + FontHeight());
    DrawString(box, text, 'l');

    const int savedWidth = penWidth_;
    const VPen savedPen = pen_;
    SetPenWidth(1, true);
    pen_ = VPen{penWidth_, color_, vSOLID_PEN, true};
    const int dpi = GetResolution(technology_);
    VRect frame = box;
    frame.Inset(-PointsToDots(3, dpi), -PointsToDots(2, dpi));
    FrameRect(frame);
    DrawLine(VPoint{frame.left + 2, frame.bottom}, VPoint{frame.right, frame.bottom});
    DrawLine(VPoint{frame.right, frame.top + 2}, VPoint{frame.right, frame.bottom});
    penWidth_ = savedWidth;
    pen_ = savedPen;
}

void VPort::DrawRotatedText(std::string_view text, VPoint p, const VFont* font, double angle) {
    if (font == nullptr) font = font_;
    if (backend_ == nullptr || font == nullptr || text.empty() || !std::isfinite(angle)) return;
    double a = std::fmod(angle, 360.0);
    if (a < 0) a += 360.0;
    const bool turned = a > 90.0 && a < 270.0;
    if (turned) a = std::fmod(a + 180.0, 360.0);

    const std::string expanded = ExpandTabs(text);
    const VFont* current = font_;
    font_ = font; // measure in the font asked for, with the target's rules
    const int px = FontHeight();
    const VFontMetrics m = CurrentMetrics();
    const int width = TextWidth(expanded);
    font_ = current;

    // Screen y grows downwards: along the text is (cos, -sin), "down" across it (sin, cos).
    const double radians = a * 3.14159265358979323846 / 180.0;
    const double ux = std::cos(radians), uy = -std::sin(radians);
    const double nx = std::sin(radians), ny = std::cos(radians);
    const double across = m.ascent - (m.ascent + m.descent) / 2.0;
    const double along = turned ? -width : 0.0;
    const VPoint origin{static_cast<int>(std::lround(p.x + along * ux + across * nx)),
                        static_cast<int>(std::lround(p.y + along * uy + across * ny))};
    backend_->Text(origin, expanded, *font, px, textColor_, a);
}

void VPort::DrawBitmap(const VRect& r, std::string_view name) {
    if (backend_ != nullptr) backend_->Bitmap(r, name);
}

// --- pictures

bool VPort::CreateMetafile(int pages) {
    if (host_ == nullptr || recording_ || printing_ || pages < 1 ||
        pages > INT_MAX / printerPageHeight_)
        return false;
    VPortBackend* picture =
        host_->BeginPicture(printerPageWidth_, printerPageHeight_, pages, printerDpi_);
    if (picture == nullptr) return false;
    outerBackend_ = backend_;
    outerTechnology_ = technology_;
    SetPort(picture, vMETAFILE);
    recording_ = true;
    return true;
}

bool VPort::SaveMetafileToDisk(const std::string& path, bool enhanced, int pages) {
    (void)pages; // the picture was sized when its recording began
    if (!recording_) return false;
    recording_ = false;
    SetPort(outerBackend_, outerTechnology_);
    return host_->EndPicture(path, enhanced);
}

bool VPort::CopyMetafileToClipboard() {
    if (recording_) { // the picture is finished: the port goes back to where it was
        recording_ = false;
        SetPort(outerBackend_, outerTechnology_);
    }
    return host_ != nullptr && host_->CopyPictureToClipboard();
}

// --- printing

bool VPort::PrinterSetup() {
    return host_ != nullptr && host_->PrinterSetup();
}

void VPort::SetPrinterPage(int dpi, int width, int height) {
    SetResolution(vPRINTER, dpi);
    if (width > 0 && height > 0) {
        printerPageWidth_ = width;
        printerPageHeight_ = height;
    }
}

void VPort::PrintFailure(const char* what, int code) {
    if (host_ != nullptr)
        host_->Warning(jobName_, std::string("Escape ") + what + " error " + std::to_string(code));
}

bool VPort::StartDoc(std::string_view jobName, int fromPage, int toPage) {
    if (host_ == nullptr || printing_ || recording_) return false;
    jobName_ = std::string(jobName.substr(0, kMaxJobName));
    VPrintJob job{jobName_, fromPage, toPage};
    VPrintStartErrors errors;
    VPortBackend* printer = host_->BeginPrintJob(job, errors);
    if (printer == nullptr) {
        if (errors.abortProc != 0)
            PrintFailure("SETABORTPROC", errors.abortProc);
        else if (errors.startDoc != 0)
            PrintFailure("STARTDOC", errors.startDoc);
        return false;
    }
    pageFrom_ = job.fromPage;
    pageTo_ = job.toPage;
    outerBackend_ = backend_;
    outerTechnology_ = technology_;
    SetPort(printer, vPRINTER);
    const VRect page = printer->PageRect();
    SetPrinterPage(printer->Dpi(), page.GetWidth(), page.GetHeight());
    printing_ = true;
    return true;
}

bool VPort::StartPage() {
    return printing_ && PageStepDone(backend_->StartPage());
}

bool VPort::EndPage() {
    return printing_ && PageStepDone(backend_->EndPage());
}

bool VPort::PageStepDone(int code) {
    if (code == 0) return true;
    PrintFailure("NEWFRAME", code);
    AbortPrinting();
    return false;
}

bool VPort::EndDoc() {
    if (!printing_) return false;
    if (host_->PrintCancelled()) {
        AbortPrinting();
        return false;
    }
    const int code = host_->EndPrintJob();
    FinishJob();
    if (code != 0) {
        PrintFailure("ENDDOC", code);
        return false;
    }
    return true;
}

void VPort::AbortPrinting() {
    if (!printing_) return;
    host_->AbortPrintJob();
    FinishJob();
}

void VPort::FinishJob() {
    printing_ = false;
    SetPort(outerBackend_, outerTechnology_);
}

void VPort::PrintingRect(VRect& r) const {
    if (backend_ == nullptr) {
        r = VRect();
        return;
    }
    const int inch = GetResolution(technology_);
    r = backend_->PageRect();
    if (technology_ == vMETAFILE)
        r.Load(r.left, r.top, r.right - 2 * inch, r.bottom - 2 * inch);
    else
        r.Inset(inch, inch);
}

void VPort::PhysPageRect(VRect& r) const {
    r = backend_ != nullptr ? backend_->PageRect() : VRect();
}
