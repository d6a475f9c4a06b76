#include "gui/vport/VPort.h"
#include "tree/NodeWalk.h"
#include "tree/RadialLabel.h"
#include "tree/Tree.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

/// Angle difference a - ref taken within pi of ref.
double angleWithinPi(double a, double ref) {
    double d = a - ref;
    if (d > kPi) d -= kTwoPi;
    if (d < -kPi) d += kTwoPi;
    return d;
}

/// One node of the radial drawing on one axis: its position in layout units and the
/// device-unit extent of what is drawn around it (its label), relative to it.
struct AxisItem {
    double p;
    double low;  // <= 0
    double high; // >= 0
};

/// The largest scale s for which some offset o puts every item's [s p + o + low,
/// s p + o + high] inside a span of the given length; infinite when the positions are
/// all alike.
double largestScale(const std::vector<AxisItem>& items, double span) {
    double best = std::numeric_limits<double>::infinity();
    for (const AxisItem& i : items)
        for (const AxisItem& j : items)
            if (j.p > i.p) best = std::min(best, (span - j.high + i.low) / (j.p - i.p));
    return best;
}

/// The offset that centres the items, scaled by s, in [lo, hi].
double centringOffset(const std::vector<AxisItem>& items, double s, double lo, double hi) {
    double least = -std::numeric_limits<double>::infinity();
    double most = std::numeric_limits<double>::infinity();
    for (const AxisItem& i : items) {
        least = std::max(least, lo - s * i.p - i.low);
        most = std::min(most, hi - s * i.p - i.high);
    }
    return (least + most) / 2;
}

/// The tree's name in font, from the left of box (a line above the drawing).
void drawTreeName(const std::string& name, const VRect& box, const VFont* font) {
    VPort& port = GetVPort();
    port.SelectAFont(font);
    const Mode saved = port.GetMode();
    port.SetMode(vMERGE);
    port.DrawString(box, name, 'l');
    port.SetMode(saved);
}

} // namespace

// ------------------------------------------------------------------ rectangular and slanted

void Tree::Draw(VRect rect, const VFont* labelFont, unsigned style, const VFont* edgeFont) {
    if (!Root) return;
    Update();
    if (!edgeFont) edgeFont = labelFont;
    // A drawing needs one of the two layouts; the rectangular one is the default.
    if (!(style & (TS_SLANT | TS_RECT))) style |= TS_RECT;
    beginLayout(rect, labelFont, edgeFont, style);

    if (style & TS_PHYLOGRAM) {
        if (!IsFlag(TF_EDGES)) {
            style = (style & ~TS_PHYLOGRAM) | TS_NOEDGES;
            tp.style = style;
            if (style & TS_RECT) getNodeHeights(Root);
        } else {
            getHeights(Root);
            drawScaleBar();
        }
    } else if (style & TS_RECT) {
        getNodeHeights(Root);
    }

    calc(Root);
    drawTraverse(Root);
}

void Tree::beginLayout(VRect rect, const VFont* labelFont, const VFont* edgeFont, unsigned style) {
    VPort& port = GetVPort();
    port.SelectAFont(labelFont);
    const int H = port.FontHeight();

    tp.r = rect;
    tp.r.Inset(0, H / 2);
    if (style & TS_NAME) tp.r.top += 2 * H;
    if (IsFlag(TF_EDGES) && (style & TS_PHYLOGRAM)) tp.r.bottom -= 2 * H;
    tp.count = 0;
    tp.leaves = Leaves;
    tp.lasty = 0;
    // One leaf alone has no gaps to share out; it stands at the top.
    const int steps = std::max(1, Leaves - 1);
    tp.nodegap = static_cast<float>(rect.GetWidth()) / steps;
    tp.leafgap = static_cast<float>(tp.r.GetHeight()) / steps;
    tp.labelfont = labelFont;
    tp.edgefont = edgeFont;
    tp.scale = 1;
    tp.maxheight = 0;
    tp.style = style;

    if ((style & TS_NAME) && !Name.empty()) {
        drawTreeName(Name, VRect(tp.r.left, tp.r.top - 2 * H, tp.r.right, tp.r.top - H), edgeFont);
        port.SelectAFont(labelFont);
    }
}

int Tree::LeafLineSpacing() {
    const int H = GetVPort().FontHeight();
    return H + (H + 4) / 5;
}

int Tree::NaturalBodyWidth() {
    return 4 * GetVPort().FontHeight();
}

int Tree::NaturalHeight(const VFont* labelFont, unsigned style) const {
    VPort& port = GetVPort();
    port.SelectAFont(labelFont);
    const int H = port.FontHeight();
    // As beginLayout lays the drawing out: half a line above and below the leaves, two
    // lines for the name and two for the scale bar.
    int height = H + std::max(0, Leaves - 1) * LeafLineSpacing();
    if (style & TS_NAME) height += 2 * H;
    if (IsFlag(TF_EDGES) && (style & TS_PHYLOGRAM)) height += 2 * H;
    return height;
}

void Tree::calc(Node* n) {
    // Every node is placed after its children.
    WalkLinks(n, true, NoVisit{}, [this](Node* x) { x->Calc(tp); });
}

void Tree::drawTraverse(Node* n) {
    WalkLinks(n, true, NoVisit{}, [this](Node* x) { x->Draw(tp); });
}

void Tree::getHeights(Node* n) {
    if (n == Root) {
        n->SetHeight(0);
        tp.maxheight = 0;
    }
    // Pre-order, with the node each one hangs from in the walk.
    std::vector<Node*> open;
    WalkLinks(
        n, false,
        [&](Node* x) {
            if (!open.empty()) {
                x->SetHeight(open.back()->GetHeight() + x->GetEdgeLength());
                tp.maxheight = std::max(tp.maxheight, x->GetHeight());
            }
            open.push_back(x);
        },
        [&](Node*) { open.pop_back(); });
}

void Tree::getNodeHeights(Node* n) {
    if (n == Root) tp.maxheight = 0;
    ForEachInSubtree(n, [this](Node* x) {
        x->SetHeight(static_cast<float>(Leaves - x->GetWeight()));
        tp.maxheight = std::max(tp.maxheight, x->GetHeight());
    });
}

void Tree::getRadialNodeHeights(Node* n) {
    if (n == Root) tp.maxheight = 0;
    ForEachInSubtree(n, [this](Node* x) {
        x->SetHeight(static_cast<float>(Leaves - x->GetWeight()));
        tp.maxheight = std::max(tp.maxheight, x->GetHeight());
        if (x != Root) x->SetEdgeLength(1.0f);
    });
}

void Tree::drawScaleBar() {
    const double maxheight = tp.maxheight;
    if (!(maxheight > 0) || !std::isfinite(maxheight)) return; // no length to show
    VPort& port = GetVPort();
    port.SelectAFont(tp.labelfont);
    const int H = port.FontHeight();
    const bool leftRoot = tp.style & TS_LEFT_ROOT;

    const int e = static_cast<int>(std::trunc(std::log10(maxheight))) - 1;
    const double unit = std::pow(10.0, e);
    const int length = static_cast<int>(std::floor(unit / maxheight * (tp.r.right - tp.r.left)));
    const int y = tp.r.bottom + 2 * H;
    const int x1 = leftRoot ? tp.r.left : tp.r.right - length;
    const int x2 = leftRoot ? tp.r.left + length : tp.r.right;

    // The caller's width, as a solid pen.
    port.WidePen(port.GetCurrentWidePenWidth());
    port.DrawLine(VPoint{x1, y}, VPoint{x2, y});

    char text[400];
    if (e < 0)
        std::snprintf(text, sizeof text, "%.*f", -e, unit);
    else
        std::snprintf(text, sizeof text, "%.0f", unit);
    VRect box(x1, y - H - 5, x2, y - 5);
    const int needed = port.TextWidth(text) + port.MaxCharWidth();
    if (needed > length) {
        if (leftRoot)
            box.right = box.left + needed;
        else
            box.left = box.right - needed;
    }
    const Mode saved = port.GetMode();
    port.SetMode(vMERGE);
    port.DrawString(box, text, 'c');
    port.SetMode(saved);
}

// ------------------------------------------------------------------ hit-testing

Node* Tree::PtOnNode(VPoint pt, bool right) {
    mousePt = pt;
    if (tp.labelfont) GetVPort().SelectAFont(tp.labelfont);
    return ptOnNodeTraverse(Root, right);
}

Node* Tree::ptOnNodeTraverse(Node* n, bool right) {
    return FindInPreorder(n, true, [&](Node* x) { return x->PtOnNode(mousePt, right); });
}

// ------------------------------------------------------------------ radial

void Tree::RadialDraw(VRect rect, const VFont* labelFont, unsigned style, const VFont* edgeFont) {
    if (!Root) return;
    Update();

    // An unrooted drawing reads best from the tree's middle.
    Node* centroid = nullptr;
    bool exact = false;
    GetCentroid(centroid, exact);
    if (centroid && centroid != Root && centroid->GetAnc() != Root) {
        MakeRootBinary();
        ReRoot(centroid);
    }
    mergeBinaryRoot();

    VPort& port = GetVPort();
    if (!edgeFont) edgeFont = labelFont;
    if (style & TS_NAME) {
        // A line above the tree, as in the other drawings; the tree keeps what lies below.
        port.SelectAFont(labelFont);
        const int H = port.FontHeight();
        const VRect line(rect.left, rect.top + H / 2, rect.right, rect.top + H / 2 + H);
        if (!Name.empty()) drawTreeName(Name, line, edgeFont);
        rect.top = std::min(rect.bottom, line.bottom + H);
    }
    tp.r = rect;
    tp.count = 0;
    tp.lasty = 0;
    tp.maxheight = 0;
    tp.leaves = Leaves;
    const int steps = std::max(1, Leaves - 1);
    tp.nodegap = static_cast<float>(rect.GetWidth()) / steps;
    tp.leafgap = static_cast<float>(rect.GetHeight()) / steps;
    tp.labelfont = labelFont;
    tp.edgefont = edgeFont;
    tp.style = style;

    const int side = std::max(0, std::min(rect.GetWidth(), rect.GetHeight()));
    tp.r.left = rect.left + (rect.GetWidth() - side) / 2;
    tp.r.top = rect.top + (rect.GetHeight() - side) / 2;
    tp.r.right = tp.r.left + side;
    tp.r.bottom = tp.r.top + side;
    const VPoint centre{tp.r.left + side / 2, tp.r.top + side / 2};
    Root->SetXY(centre);
    Root->SetX(static_cast<float>(centre.x));
    Root->SetY(static_cast<float>(centre.y));
    tp.leafangle = 6.283184 / std::max(1, Leaves);

    if (IsFlag(TF_EDGES))
        getHeights(Root);
    else
        getRadialNodeHeights(Root);
    tp.scale = tp.maxheight > 0 ? (side / 2.0) / tp.maxheight : 1.0;

    tp.count = 0;
    getLeafAngles(Root);
    port.SelectAFont(labelFont);
    tp.treeExtent = VRect(centre.x, centre.y, centre.x, centre.y);
    tp.labelExtent = tp.treeExtent;
    radialCalc(Root);
    traverseDaylight();
    fitRadialLayout(rect);
    radialDrawTraverse(Root);
}

void Tree::mergeBinaryRoot() {
    Node* first = Root->GetChild();
    if (!first) return;
    Node* second = first->GetSibling();
    if (!second || second->GetSibling()) return;
    // The first child goes unless it is a leaf; two leaves stay as they are.
    Node* merged = !first->IsLeaf() ? first : second;
    if (merged->IsLeaf() || !merged->GetChild()) return;
    Node* other = merged == first ? second : first;

    // The two root edges are one edge of the unrooted tree: its length is their sum, and
    // a label of the merged node's edge stays on it.
    other->SetEdgeLength(other->GetEdgeLength() + merged->GetEdgeLength());
    if (!other->IsLeaf() && !other->HasLabel() && merged->HasLabel())
        other->SetLabel(merged->GetLabel());

    Node* kids = merged->GetChild();
    Node* lastKid = kids;
    for (Node* c = kids; c; c = c->GetSibling()) {
        c->SetAnc(Root);
        lastKid = c;
    }
    if (merged == first) {
        Root->SetChild(kids);
        lastKid->SetSibling(second);
    } else {
        first->SetSibling(kids);
        lastKid->SetSibling(nullptr);
    }
    merged->SetChild(nullptr);
    merged->SetSibling(nullptr);
    merged->SetAnc(nullptr);
    DeleteNode(merged);
    Internals--;
    Invalidate();
    Update();
}

void Tree::getLeafAngles(Node* n) {
    // Leaves take their angles in order; a node lies midway between its outer children.
    WalkLinks(
        n, true, [](Node* x) { return !x->IsLeaf(); },
        [this](Node* x) {
            if (x->IsLeaf() || !x->GetChild()) {
                x->SetHeight(static_cast<float>(tp.count * tp.leafangle));
                tp.count++;
                return;
            }
            x->SetHeight((x->GetChild()->GetHeight() + x->GetLastChild()->GetHeight()) / 2);
        });
}

void Tree::radialCalc(Node* n) {
    WalkLinks(n, true, [this](Node* x) { x->RadialCalc(tp); });
}

void Tree::radialDrawTraverse(Node* n) {
    WalkLinks(n, true, NoVisit{}, [this](Node* x) { x->RadialDraw(tp); });
}

void Tree::traverseDaylight() {
    std::vector<Node*> order;
    std::vector<int> size;
    order.reserve(static_cast<std::size_t>(std::max(GetNodes(), 0)));
    size.reserve(static_cast<std::size_t>(std::max(GetNodes(), 0)));
    AppendPreOrder(Root, order, size);
    const int count = static_cast<int>(order.size());

    // One side of node p: the nodes of positions [begin, end) (or, for the ancestor side,
    // every node outside them), hanging from p through attach.
    struct Side {
        int begin, end;
        bool outside;
        Node* attach;
        double left = 0, right = 0;
        bool placed = false; // some node of it lies away from p
    };
    auto forEach = [&](const Side& s, auto&& f) {
        if (s.outside) {
            for (int k = 0; k < s.begin; ++k)
                f(order[k]);
            for (int k = s.end; k < count; ++k)
                f(order[k]);
        } else {
            for (int k = s.begin; k < s.end; ++k)
                f(order[k]);
        }
    };
    constexpr double kNear = 0.001;

    double largestRotation = 0;
    for (int i = 0; i < count; ++i) {
        Node* p = order[i];
        if (p->IsLeaf() || !p->GetChild()) continue;

        // p becomes the origin; polar coordinates about it.
        const float px = p->GetX(), py = p->GetY();
        for (Node* n : order) {
            n->SetX(n->GetX() - px);
            n->SetY(n->GetY() - py);
            const double radius =
                std::hypot(static_cast<double>(n->GetX()), static_cast<double>(n->GetY()));
            n->SetRadius(static_cast<float>(radius));
            if (radius > kNear) {
                double a = std::acos(std::clamp(n->GetX() / radius, -1.0, 1.0));
                if (n->GetY() < 0) a = kTwoPi - a;
                n->SetAngle(static_cast<float>(a));
            }
        }

        std::vector<Side> sides;
        if (p != Root) sides.push_back(Side{i, i + size[i], true, p->GetAnc()});
        for (int c = i + 1; c < i + size[i]; c += size[c])
            sides.push_back(Side{c, c + size[c], false, order[c]});

        double widths = 0;
        for (Side& s : sides) {
            // Measured from the attachment node's direction, or, when it sits on p (an edge
            // of length 0), from the first node of the side that does not.
            Node* reference = s.attach->GetRadius() > kNear ? s.attach : nullptr;
            if (!reference)
                forEach(s, [&](Node* n) {
                    if (!reference && n->GetRadius() > kNear) reference = n;
                });
            if (!reference) continue;
            const double ref = reference->GetAngle();
            double least = 0, most = 0;
            forEach(s, [&](Node* n) {
                if (n->GetRadius() <= kNear) return;
                const double d = angleWithinPi(n->GetAngle(), ref);
                least = std::min(least, d);
                most = std::max(most, d);
            });
            s.left = ref + least;
            s.right = ref + most;
            s.placed = true;
            s.attach->SetALeft(static_cast<float>(s.left));
            s.attach->SetARight(static_cast<float>(s.right));
            widths += s.right - s.left;
        }
        if (sides.size() < 2) continue;
        const double daylight = (kTwoPi - widths) / static_cast<double>(sides.size());
        if (!(daylight > 0)) continue;

        // Going round from the first side, which stays, each side begins one daylight
        // after the previous one ends.
        double previous = sides[0].right;
        for (std::size_t k = 1; k < sides.size(); ++k) {
            Side& s = sides[k];
            if (!s.placed) continue;
            if (previous > kTwoPi) previous -= kTwoPi;
            const double rotation = previous + daylight - s.left;
            forEach(s, [&](Node* n) {
                n->SetAngle(static_cast<float>(n->GetAngle() + rotation));
                n->SetALeft(static_cast<float>(n->GetALeft() + rotation));
                n->SetARight(static_cast<float>(n->GetARight() + rotation));
            });
            s.left += rotation;
            s.right += rotation;
            previous = s.right;
            largestRotation = std::max(largestRotation,
                                       std::min(std::fabs(rotation), std::fabs(kTwoPi - rotation)));
        }
        for (Node* n : order) {
            const double radius = n->GetRadius();
            if (radius <= kNear) continue;
            n->SetX(static_cast<float>(std::cos(static_cast<double>(n->GetAngle())) * radius));
            n->SetY(static_cast<float>(std::sin(static_cast<double>(n->GetAngle())) * radius));
        }
    }
    // One pass is enough for a readable picture; the largest rotation would tell whether
    // another pass could still improve it.
    (void)largestRotation;
}

void Tree::fitRadialLayout(const VRect& rect) {
    // Scale and place the layout so that every node and every leaf label lies inside
    // rect, as large as that allows, and centred.
    VPort& port = GetVPort();
    port.SelectAFont(tp.labelfont);
    // The text cell of a realised font may stand a little above and below its nominal
    // height; keep that much clear at the top and bottom.
    const int textSlack = port.FontHeight() / 4;

    std::vector<Node*> order;
    std::vector<int> size;
    AppendPreOrder(Root, order, size);
    std::vector<AxisItem> xs, ys;
    xs.reserve(order.size());
    ys.reserve(order.size());
    for (Node* n : order) {
        VRect box;
        if (!n->IsLeaf() || !RadialLeafLabelBox(*n, tp.style, box)) box = VRect();
        xs.push_back(AxisItem{n->GetX(), static_cast<double>(std::min(0, box.left)),
                              static_cast<double>(std::max(0, box.right))});
        ys.push_back(AxisItem{n->GetY(), static_cast<double>(std::min(0, box.top - textSlack)),
                              static_cast<double>(std::max(0, box.bottom + textSlack))});
    }

    // One unit clear of the rectangle's edges absorbs the truncation to device units.
    const double left = rect.left + 1, right = rect.right - 1;
    const double top = rect.top + 1, bottom = rect.bottom - 1;
    double s = std::min(largestScale(xs, right - left), largestScale(ys, bottom - top));
    if (!std::isfinite(s)) s = 1; // a single point
    if (s <= 0) {
        // The labels alone are wider than the rectangle: keep the tree visible and let
        // the labels stand out.
        double extent = 0;
        for (const AxisItem& i : xs)
            for (const AxisItem& j : xs)
                extent = std::max(extent, j.p - i.p);
        s = extent > 0 ? (right - left) / (4 * extent) : 1;
    }
    const double ox = centringOffset(xs, s, left, right);
    const double oy = centringOffset(ys, s, top, bottom);

    tp.scale *= s;
    for (Node* n : order) {
        n->SetX(static_cast<float>(s * n->GetX() + ox));
        n->SetY(static_cast<float>(s * n->GetY() + oy));
        n->SetXY(VPoint{static_cast<int>(std::floor(n->GetX())),
                        static_cast<int>(std::floor(n->GetY()))});
    }

    // The boxes of what was placed, as the drawing will show them.
    const VPoint rootAt = Root->GetXY();
    tp.treeExtent = VRect(rootAt.x, rootAt.y, rootAt.x, rootAt.y);
    bool anyLabel = false;
    for (Node* n : order) {
        const VPoint at = n->GetXY();
        VRect& nodes = tp.treeExtent;
        nodes.Load(std::min(nodes.left, at.x), std::min(nodes.top, at.y),
                   std::max(nodes.right, at.x), std::max(nodes.bottom, at.y));
        VRect box;
        if (!n->IsLeaf() || !RadialLeafLabelBox(*n, tp.style, box)) continue;
        box.Offset(at.x, at.y);
        VRect& labels = tp.labelExtent;
        if (!anyLabel) labels = box;
        labels.Load(std::min(labels.left, box.left), std::min(labels.top, box.top),
                    std::max(labels.right, box.right), std::max(labels.bottom, box.bottom));
        anyLabel = true;
    }
    if (!anyLabel) tp.labelExtent = VRect();
}
