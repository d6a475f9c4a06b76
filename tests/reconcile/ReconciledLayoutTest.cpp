// The reconciled tree keeps its layout between paints and draws only the subtrees that
// reach into the visible area: what it draws must be what a fresh layout walked whole
// would draw, after every change a window makes (zoom, the pruned view, the tree order,
// the font) and for every part of the tree a window shows.
#include "GenePairs.h"
#include "reconcile/ReconciledTree.h"
#include "support/RecordingPortTest.h"
#include "tree/NodeWalk.h"

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using genepairs::GenePair;

constexpr unsigned kFull = TS_LEFT_ROOT | TS_RECT | TS_NOEDGES;
constexpr unsigned kPruned = kFull | kFamilySpeciesOnly;
constexpr int kGeneOffset = 60;

/// One primitive in words, everything the device was given, so that two drawings compare
/// as lists of lines and a difference reads as one.
std::string Describe(const VPortRecord& r) {
    std::ostringstream s;
    s << static_cast<int>(r.kind) << " [";
    for (const VPoint& p : r.points)
        s << p.x << ',' << p.y << ' ';
    s << "] rect " << r.rect.left << ',' << r.rect.top << ',' << r.rect.right << ','
      << r.rect.bottom << " '" << r.text << "' pen " << r.pen.width << '/'
      << static_cast<int>(r.pen.style) << '/' << int{r.pen.color.red} << '/'
      << int{r.pen.color.green} << '/' << r.pen.squareEnds << " color " << int{r.color.red} << ','
      << int{r.color.green} << ',' << int{r.color.blue} << " font " << r.font << '/' << r.fontPixels
      << " angle " << r.angle;
    return s.str();
}

class ReconciledLayoutTest : public RecordingPortTest {
protected:
    void SetUp() override {
        RecordingPortTest::SetUp();
        GetVPort().WidePen(2);
        // Forty species, the family's sixty genes in the first twenty-five of them: the
        // random gene tree duplicates often, and fifteen species are missing, so the
        // pruned view differs from the whole one.
        Uniform u(11);
        genepairs::RandomSpecies(*pair.species, u, 40);
        genepairs::RandomGene(pair, u, 60, [&](int) {
            Bitset hosts;
            hosts.AddToSet(pair.species->GetIthNode(u.RandomInteger(0, 24))->GetLeafNumber());
            return hosts;
        });
        kept = Reconciled();
    }

    std::unique_ptr<ReconciledTree> Reconciled() {
        pair.species->Update();
        pair.gene->MakeMap(pair.species.get());
        auto r = std::make_unique<ReconciledTree>(*pair.species);
        r->Reconcile(pair.gene.get());
        return r;
    }

    /// What drawing tree into rect shows of the rows seen (everything without).
    std::vector<std::string> Drawn(ReconciledTree& tree, VRect rect, unsigned style,
                                   std::optional<VRect> seen, const VFont* f,
                                   LadderType ladder = Ladder_Default) {
        device.Clear();
        tree.SetAssociateLabelOffset(kGeneOffset);
        tree.Ladderise(ladder);
        GetVPort().SetVisibleArea(seen);
        tree.Draw(rect, f, style);
        GetVPort().SetVisibleArea(std::nullopt);
        return Primitives();
    }

    /// What the nodes draw when every one of them is drawn, in the layout tree last
    /// drew with, the port dropping what lies outside the rows seen.
    std::vector<std::string> DrawnWalkingAll(ReconciledTree& tree, std::optional<VRect> seen) {
        device.Clear();
        treeplot tp = tree.GetTreePlot();
        GetVPort().SetVisibleArea(seen);
        WalkLinks(tree.GetRoot(), true, NoVisit{}, [&](Node* x) { x->Draw(tp); });
        GetVPort().SetVisibleArea(std::nullopt);
        return Primitives();
    }

    std::vector<std::string> Primitives() const {
        std::vector<std::string> out;
        for (const VPortRecord& r : device.Records())
            out.push_back(Describe(r));
        return out;
    }

    /// The rectangle of the natural size in font and style.
    VRect Natural(ReconciledTree& tree, unsigned style, const VFont* f) {
        return VRect(0, 0, 500, tree.NaturalReconciledHeight(f, style));
    }

    GenePair pair;
    std::unique_ptr<ReconciledTree> kept;
    const VFont* font = GetVPort().GetFont("Arial,10");
};

TEST_F(ReconciledLayoutTest, AWindowShowsWhatDrawingEveryNodeShows) {
    for (const unsigned style : {kFull, kPruned}) {
        const VRect rect = Natural(*kept, style, font);
        const int height = rect.GetHeight();
        ASSERT_GT(height, 1000) << "a tree several windows tall";
        const std::optional<VRect> windows[] = {
            std::nullopt,                                    // printing: everything
            VRect(0, 0, 500, 150),                           // the top
            VRect(0, height / 2 - 75, 500, height / 2 + 75), // the middle
            VRect(0, height - 150, 500, height),             // the bottom
            VRect(0, height / 3, 500, height / 3 + 1),       // a single row
            VRect(0, height + 200, 500, height + 350),       // beyond the drawing
        };
        for (const std::optional<VRect>& seen : windows) {
            SCOPED_TRACE(testing::Message()
                         << "style " << style << " rows " << (seen ? seen->top : -1) << ".."
                         << (seen ? seen->bottom : -1));
            const std::vector<std::string> shown = Drawn(*kept, rect, style, seen, font);
            EXPECT_EQ(shown, DrawnWalkingAll(*kept, seen));
            if (seen) {
                EXPECT_EQ(shown.empty(), seen->top > height);
            }
        }
    }
}

TEST_F(ReconciledLayoutTest, TheKeptLayoutFollowsEveryChangeOfTheView) {
    const VFont* large = GetVPort().GetFont("Arial,14");
    struct Step {
        const char* what;
        unsigned style;
        const VFont* font;
        double zoom; // of the natural size
        LadderType ladder;
    };
    // In order, each a change from the one before, as a window goes through them; the
    // tree is laddered last, as its order stays once it is sorted.
    const Step steps[] = {
        {"opened", kFull, font, 1.0, Ladder_Default},
        {"drawn again", kFull, font, 1.0, Ladder_Default},
        {"zoomed out", kFull, font, 1.5, Ladder_Default},
        {"the family's species only", kPruned, font, 1.5, Ladder_Default},
        {"zoomed back", kPruned, font, 1.0, Ladder_Default},
        {"the whole tree again", kFull, font, 1.0, Ladder_Default},
        {"another font", kFull, large, 1.0, Ladder_Default},
        {"pruned in that font", kPruned, large, 1.0, Ladder_Default},
        {"laddered left", kPruned, large, 1.0, Ladder_Left},
        {"laddered right", kFull, large, 1.0, Ladder_Right},
        {"laddered right again", kFull, large, 1.0, Ladder_Right},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const VRect natural = Natural(*kept, step.style, step.font);
        const VRect rect(0, 0, static_cast<int>(natural.GetWidth() * step.zoom),
                         static_cast<int>(natural.GetHeight() * step.zoom));
        const VRect window(0, rect.GetHeight() / 3, rect.GetWidth(), rect.GetHeight() / 3 + 200);
        for (const std::optional<VRect>& seen :
             {std::optional<VRect>(window), std::optional<VRect>(std::nullopt)}) {
            const std::vector<std::string> fromKept =
                Drawn(*kept, rect, step.style, seen, step.font, step.ladder);
            std::unique_ptr<ReconciledTree> fresh = Reconciled();
            EXPECT_EQ(fromKept, Drawn(*fresh, rect, step.style, seen, step.font, step.ladder));
        }
    }
}

} // namespace
