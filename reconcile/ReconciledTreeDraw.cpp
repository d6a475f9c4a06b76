#include "gui/vport/VPort.h"
#include "reconcile/ReconciledTree.h"
#include "tree/NodeWalk.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

/// Width of the pen of a gene lineage, in the units of wide pens.
constexpr int kLineagePenWidth = 2;

void SetLineageWidth(VPort& port) {
    port.SetWidePenWidth(kLineagePenWidth);
}

/// Labels never erase what lies under their box: they are drawn with a transparent
/// background.
void DrawLabelText(VPort& port, const VRect& box, const std::string& text) {
    const Mode saved = port.GetMode();
    port.SetMode(vMERGE);
    port.DrawString(box, text, 'l');
    port.SetMode(saved);
}

/// False for a node a drawing in style leaves out: a missing branch when only the
/// family's species are shown.
bool Shown(const Node* n, unsigned style) {
    return !(style & kFamilySpeciesOnly) ||
           !ReconciledTree::Reconciled(const_cast<Node*>(n))->IsMissing();
}

/// The first and last children of n that a drawing in style shows; null when none is.
void ShownChildren(const Node* n, unsigned style, Node*& first, Node*& last) {
    first = last = nullptr;
    for (Node* c = n->GetChild(); c; c = c->GetSibling()) {
        if (!Shown(c, style)) continue;
        if (!first) first = c;
        last = c;
    }
}

int CountShownLeaves(Node* n, unsigned style) {
    int count = 0;
    WalkLinks(n, false, [&](Node* x) {
        if (!Shown(x, style)) return false;
        if (!x->GetChild()) ++count;
        return true;
    });
    return count;
}

/// The rows n's own drawing (edge, connectors, labels, duplication box) may reach once the
/// nodes are placed, widened by margin; false when a drawing in style leaves n out.
bool DrawnRows(const Node* n, unsigned style, int margin, int& top, int& bottom) {
    if (!Shown(n, style)) return false;
    int low = n->GetXY().y;
    int high = low;
    const auto reach = [&](const Node* m) {
        low = std::min(low, m->GetXY().y);
        high = std::max(high, m->GetXY().y);
    };
    if (const Node* anc = n->GetAnc()) reach(anc);
    for (const Node* c = n->GetChild(); c; c = c->GetSibling())
        if (Shown(c, style)) reach(c);
    top = low - margin;
    bottom = high + margin;
    return true;
}

/// How far beyond its rows a node's drawing may reach on the port: its labels (a line
/// each way, the text box's own margin included), its duplication box with the frame of
/// an added one, and the ends of wide pens; generously, as too wide a margin only draws a
/// few nodes the port then drops.
int DrawnRowsMargin(const VFont* labelFont, const VFont* edgeFont) {
    VPort& port = GetVPort();
    port.SelectAFont(edgeFont);
    const int edgeHeight = port.FontHeight();
    port.SelectAFont(labelFont);
    const int height = std::max(port.FontHeight(), edgeHeight);
    const int points = static_cast<int>(std::ceil(port.PixelsPerPt()));
    const int box = std::max(height, 5 * points);
    return 2 * height + 2 * box + 4 * points + 8;
}

/// A device offset held in the layout's floating-point scale field, kept finite.
int DeviceOffset(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(v, -1.0e8, 1.0e8));
}

} // namespace

void SetLineagePen(LineageState state) {
    // Colour calls also set the text colour, so a lost leaf's name comes out grey like its
    // branch.
    VPort& port = GetVPort();
    if (state == LineageState::kPresent) {
        SetLineageWidth(port);
        port.Black();
    } else if (state == LineageState::kMissing) {
        port.SetPenWidth(1, false);
        port.LtGray();
        port.Hashed();
    } else {
        port.LtGray();
        port.Dotted();
    }
}

void DrawDuplicationBox(const VRect& square, bool overlap, bool present, bool added) {
    // Open box: the two gene lineages share a species; solid box: they do not.
    VPort& port = GetVPort();
    port.SetPenWidth(1, false);
    if (overlap) {
        port.White();
        port.PaintRect(square);
        port.Black();
    } else if (present) {
        port.Black();
        port.PaintRect(square);
    } else {
        port.LtGray();
        port.PaintRect(square);
    }
    port.FrameRect(square);
    if (added) {
        // A duplication the gene tree did not show: it resolves a polytomy.
        port.Blue();
        const int margin = std::max(2, square.GetWidth() / 3);
        port.FrameRect(VRect(square.left - margin, square.top - margin, square.right + margin,
                             square.bottom + margin));
        port.Black();
    }
    SetLineageWidth(port);
}

namespace {

struct LegendItem {
    enum class Sample { kLine, kBox } sample;
    LineageState state;
    bool overlap;
    const char* text;
};

const LegendItem kLegend[] = {
    {LegendItem::Sample::kLine, LineageState::kPresent, false, "gene lineage"},
    {LegendItem::Sample::kLine, LineageState::kLost, false, "lost lineage"},
    {LegendItem::Sample::kLine, LineageState::kMissing, false, "species without genes (missing)"},
    {LegendItem::Sample::kBox, LineageState::kPresent, false, "duplication"},
    {LegendItem::Sample::kBox, LineageState::kPresent, true,
     "duplication, both copies in a shared species"},
};

// The legend laid out in rows within width: each item's left edge and row.
struct LegendPlace {
    int x;
    int row;
};

std::vector<LegendPlace> PlaceLegend(int width, int& rows) {
    VPort& port = GetVPort();
    const int w = port.MaxCharWidth();
    const int sample = 3 * w;
    std::vector<LegendPlace> places;
    int x = 0;
    rows = 1;
    for (const LegendItem& item : kLegend) {
        const int itemWidth = sample + w / 2 + port.TextWidth(item.text);
        if (x > 0 && x + itemWidth > width) {
            x = 0;
            ++rows;
        }
        places.push_back({x, rows - 1});
        x += itemWidth + 2 * w;
    }
    return places;
}

} // namespace

int ReconciledLegendHeight(int width, const VFont* font) {
    VPort& port = GetVPort();
    port.SelectAFont(font);
    int rows = 0;
    PlaceLegend(width, rows);
    return rows * port.FontHeight() * 3 / 2;
}

void DrawReconciledLegend(const VRect& r, const VFont* font) {
    VPort& port = GetVPort();
    port.SelectAFont(font);
    const int h = port.FontHeight();
    const int w = port.MaxCharWidth();
    int rows = 0;
    const std::vector<LegendPlace> places = PlaceLegend(r.GetWidth(), rows);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const LegendItem& item = kLegend[i];
        const int left = r.GetLeft() + places[i].x;
        const int top = r.GetTop() + places[i].row * h * 3 / 2;
        const int middle = top + h / 2;
        if (item.sample == LegendItem::Sample::kLine) {
            SetLineagePen(item.state);
            port.DrawLine(left, middle, left + 3 * w, middle);
        } else {
            SetLineagePen(LineageState::kPresent);
            port.DrawLine(left, middle, left + 3 * w, middle);
            const int side = h / 2;
            const int cx = left + 3 * w / 2;
            DrawDuplicationBox(VRect(cx - side / 2, middle - side / 2, cx - side / 2 + side,
                                     middle - side / 2 + side),
                               item.overlap, true);
        }
        port.Black();
        port.DrawString(VRect(left + 3 * w + w / 2, top, r.GetRight(), top + h), item.text, 'l');
    }
    port.Black();
}

void ReconciledNode::SetPenStyle() const {
    SetLineagePen(IsPresent()   ? LineageState::kPresent
                  : IsMissing() ? LineageState::kMissing
                                : LineageState::kLost);
}

void ReconciledNode::Draw(treeplot& tp) {
    VPort& port = GetVPort();
    const unsigned style = tp.style;
    if (!Shown(this, style)) return;
    port.SelectAFont(IsLeaf() ? tp.labelfont : tp.edgefont);
    const int h = port.FontHeight() / 2;
    const VPoint xy = GetXY();
    const int x = xy.x, y = xy.y;
    const Node* anc = GetAnc();
    Node* child = nullptr;
    Node* last = nullptr;
    ShownChildren(this, style, child, last);

    SetPenStyle();
    if ((style & TS_SLANT) && anc) {
        port.DrawLine(xy, anc->GetXY());
    } else if ((style & TS_RECT) && anc) {
        port.DrawLine(xy, VPoint{anc->GetXY().x, y});
    }

    // Each connector shows its child's lineage, so a lost lineage is dotted all the way
    // from the node that lost it.
    if ((style & TS_RECT) && !(style & TS_SLANT) && child) {
        ReconciledTree::Reconciled(child)->SetPenStyle();
        port.DrawLine(VPoint{x, y}, VPoint{x, child->GetXY().y});
        ReconciledTree::Reconciled(last)->SetPenStyle();
        port.DrawLine(VPoint{x, y}, VPoint{x, last->GetXY().y});
        SetPenStyle();
    }

    if ((IsLeaf() || (style & (TS_INTERNAL_LABELS | TS_LABELS_ONLY))) &&
        port.RowsVisible(y - 2 * h, y + 2 * h)) {
        // Measured only where it will be seen: a window shows a few rows of a tall tree.
        const std::string text = (style & TS_LABELS_ONLY) ? GetLabelText() : LabelOrNumber();
        const int half = port.MaxCharWidth() / 2;
        VRect box(x, y - h, x + port.TextWidth(text) + 2, y + h);
        box.Offset(half, 0);
        DrawLabelText(port, box, text);
        SetLabelXY(VPoint{box.right, y});
        if (IsLeaf() && IsPresent()) {
            const int left = box.left + DeviceOffset(tp.scale);
            const VRect geneBox(left, y - h, left + port.TextWidth(AssociateLabel) + 2, y + h);
            DrawLabelText(port, geneBox, AssociateLabel);
        }
    } else {
        SetLabelXY(xy);
    }

    if (IsFlag(NF_DUPLICATION)) {
        // At least five points a side, so that a duplication stays visible in a crowded
        // drawing and in a picture of any resolution.
        const int side = std::max(h, static_cast<int>(5 * port.PixelsPerPt()));
        DrawDuplicationBox(
            VRect(x - side / 2, y - side / 2, x - side / 2 + side, y - side / 2 + side),
            IsFlag(NF_OVERLAP), IsPresent(), IsFlag(NF_RESOLVED));
    }
}

void ReconciledTree::Draw(VRect rect, const VFont* labelFont, unsigned style,
                          const VFont* edgeFont) {
    // No Update here: it would renumber the join nodes and the replicated copies.
    if (!Root) return;
    VPort& port = GetVPort();
    const int savedPenWidth = port.GetCurrentPenWidth();
    if (!edgeFont) edgeFont = labelFont;
    if (!(style & (TS_SLANT | TS_RECT))) style |= TS_RECT;
    // A reconciled tree carries no edge lengths: a phylogram is drawn as a cladogram.
    if (style & TS_PHYLOGRAM) style = (style & ~TS_PHYLOGRAM) | TS_NOEDGES;
    beginLayout(rect, labelFont, edgeFont, style);
    const ReconciledLayout::Key key{
        rect, style, labelFont, edgeFont, port.FontHeight(), port.PixelsPerPt(), Root, Leaves};
    if (!layout || layout->GetKey() != key)
        layOut(key);
    else
        tp = layout->Plot();
    // The layout's scale field carries the gene-name offset to the nodes.
    tp.scale = AssociateLabelOffset;
    layout->VisitShown(port.VisibleArea(), [this](Node* x) { x->Draw(tp); });

    port.SetPenWidth(savedPenWidth, false);
    port.Black();
}

void ReconciledTree::layOut(const ReconciledLayout::Key& key) {
    CorrectWeights();
    const unsigned style = key.style;
    if (style & kFamilySpeciesOnly) {
        // The layout of the pruned tree: rows and heights from the leaves shown alone.
        const int shown = ShownLeaves(style);
        tp.leaves = shown;
        tp.leafgap = static_cast<float>(tp.r.GetHeight()) / std::max(1, shown - 1);
        tp.nodegap = static_cast<float>(key.rect.GetWidth()) / std::max(1, shown - 1);
        calcShown(Root);
    } else {
        if (style & TS_RECT) getNodeHeights(Root);
        calc(Root);
    }
    layout = std::make_unique<ReconciledLayout>(key, tp);
    const int margin = DrawnRowsMargin(key.labelFont, key.edgeFont);
    layout->Index(Root, [&](const Node* n, int& top, int& bottom) {
        return DrawnRows(n, style, margin, top, bottom);
    });
}

void ReconciledTree::Ladderise(LadderType type) {
    if (type == Ladder_Default || !Root || type == ladderedAs) return;
    Tree::Ladderise(type);
    InvalidateLayout();
    ladderedAs = type;
}

void ReconciledTree::InvalidateLayout() {
    layout.reset();
    ladderedAs = Ladder_Default;
    familyLeaves.reset();
    shownDepth = {};
}

int ReconciledTree::ShownLeaves(unsigned style) const {
    if (!Root) return 0;
    // The whole tree shows every leaf, and Leaves counts them (the weight of the root).
    if (!(style & kFamilySpeciesOnly)) return Leaves;
    if (!familyLeaves) familyLeaves = CountShownLeaves(Root, style);
    return *familyLeaves;
}

int ReconciledTree::NaturalReconciledHeight(const VFont* labelFont, unsigned style) const {
    VPort& port = GetVPort();
    port.SelectAFont(labelFont);
    const int H = port.FontHeight();
    int height = H + std::max(0, ShownLeaves(style) - 1) * LeafLineSpacing();
    if (style & TS_NAME) height += 2 * H;
    return height;
}

int ReconciledTree::setShownDepths(Node* n, unsigned style) {
    // Every shown node after its shown children: its depth is the most edges between it
    // and a leaf shown below it, held in the node's height.
    WalkLinks(
        n, false, [&](Node* x) { return Shown(x, style); },
        [&](Node* x) {
            if (!Shown(x, style)) return;
            int depth = -1;
            for (Node* c = x->GetChild(); c; c = c->GetSibling())
                if (Shown(c, style)) depth = std::max(depth, static_cast<int>(c->GetHeight()));
            x->SetHeight(static_cast<float>(depth + 1));
        });
    return static_cast<int>(n->GetHeight());
}

int ReconciledTree::ShownDepth(unsigned style) {
    if (!Root) return 0;
    std::optional<int>& depth = shownDepth[(style & kFamilySpeciesOnly) ? 1 : 0];
    if (!depth) depth = setShownDepths(Root, style);
    return *depth;
}

void ReconciledTree::calcShown(Node* n) {
    const bool leftRoot = tp.style & TS_LEFT_ROOT;
    const bool slant = tp.style & TS_SLANT;
    const double width = tp.r.right - tp.r.left;
    // The leaves stand at the right and every edge has the same length, the room left of
    // the names shared by the longest path from the root. A layout by leaf count would put
    // a large tree's small clades within a pixel or two of the names.
    const int depth = setShownDepths(n, tp.style);
    tp.maxheight = static_cast<float>(depth);
    const auto place = [&](Node* x) {
        const bool leaf = x->GetChild() == nullptr;
        const double f = depth > 0 ? (depth - static_cast<double>(x->GetHeight())) / depth : 0.0;
        int px = static_cast<int>(leftRoot ? tp.r.left + f * width : tp.r.right - f * width);
        if (slant && leaf) px = leftRoot ? tp.r.right : tp.r.left;
        int py;
        if (leaf) {
            py = static_cast<int>(tp.r.top + tp.count * static_cast<double>(tp.leafgap));
            tp.lasty = py;
            tp.count++;
        } else {
            Node* first = nullptr;
            Node* last = nullptr;
            ShownChildren(x, tp.style, first, last);
            py = first ? first->GetXY().y + (last->GetXY().y - first->GetXY().y) / 2 : tp.lasty;
        }
        x->SetXY(VPoint{px, py});
    };
    WalkLinks(
        n, false, [&](Node* x) { return Shown(x, tp.style); },
        [&](Node* x) {
            if (Shown(x, tp.style)) place(x);
        });
}
