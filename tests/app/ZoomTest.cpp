// Tree windows at any size: a drawing larger than its window opens at its natural size and
// scrolls, the keys and Ctrl with the wheel zoom, Ctrl+0 fits it to the window, and the
// tree editor's tools hit the node under the mouse at any zoom and scroll position.

#include "ProjectFixtures.h"
#include "Tests.h"
#include "TreeEditorFixtures.h"
#include "app/EditWindow.h"
#include "app/TreeEditWindow.h"
#include "gui/vport/VPort.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <cmath>

namespace {

/// The frame shown and active, and window's child window active at size.
void ShowWindow(AppUnderTest& app, VViewWindow* window, QSize size) {
    MyFrame& frame = app.Frame();
    frame.resize(1100, 800);
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    app.Frame().ActivateWindow(window);
    window->parentWidget()->showNormal();
    window->parentWidget()->resize(size);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
}

/// The species-tree window of a study of 100 species, too many to stand apart in it, shown
/// at 600 × 450 and active; null when the study did not open.
GeneTangleView* ShowManySpecies(AppUnderTest& app, const QTemporaryDir& folder) {
    GeneTangleView* tangle = OpenProject(app, WriteManySpecies(folder.path(), 100));
    if (tangle != nullptr) ShowWindow(app, tangle, QSize(600, 450));
    return tangle;
}

/// Presses keys where the keyboard focus is, as the user does.
void Press(MyFrame& frame, const QKeySequence& keys) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keySequence(focus != nullptr ? focus : &frame, keys);
    QCoreApplication::processEvents();
}

/// Turns the wheel by notches with Ctrl held, over point of the drawing area.
void CtrlWheel(VViewWindow& window, QPoint point, int notches) {
    QWidget* area = window.DrawingArea();
    QWheelEvent wheel(point, area->mapToGlobal(point), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area, &wheel);
    QCoreApplication::processEvents();
}

QString Description(const CPTreeEditView& editor) {
    return QString::fromStdString(editor.GetTreeAsText());
}

} // namespace

class ZoomTest : public QObject {
    Q_OBJECT

private slots:
    void aLargeStudyOpensAtItsNaturalSizeAndScrolls() {
        AppUnderTest app;
        QTemporaryDir folder;
        GeneTangleView* tangle = ShowManySpecies(app, folder);
        QVERIFY(tangle != nullptr);
        // A hundred names cannot stand apart in the window: the drawing keeps its natural
        // size and scrolls instead.
        QVERIFY(!tangle->IsFitted());
        QCOMPARE(tangle->Zoom(), 1.0);
        QVERIFY(tangle->DrawingRect().GetHeight() > 100 * tangle->DrawingArea()->height() / 60);
        tangle->ScrollTo(QPoint(0, 1000));
        QCOMPARE(tangle->ScrollPosition().y(), 1000);
        QCOMPARE(tangle->ToDrawing(QPoint(10, 20)), (VPoint{10, 1020}));

        // The example's trees fit into the same window: it shows them fitted, as before.
        auto* small = OpenProject(app, ExampleProject());
        QVERIFY(small != nullptr);
        ShowWindow(app, small, QSize(600, 450));
        QVERIFY(small->IsFitted());
        QCOMPARE(small->DrawingRect(),
                 VRect(0, 0, small->DrawingArea()->width(), small->DrawingArea()->height()));
    }

    void theKeysZoomAndCtrlZeroFits() {
        AppUnderTest app;
        QTemporaryDir folder;
        GeneTangleView* tangle = ShowManySpecies(app, folder);
        QVERIFY(tangle != nullptr);
        QCOMPARE(tangle->Zoom(), 1.0);

        Press(app.Frame(), QKeySequence(QStringLiteral("Ctrl++")));
        QCOMPARE(tangle->Zoom(), 1.25);
        Press(app.Frame(), QKeySequence(QStringLiteral("Ctrl+-")));
        Press(app.Frame(), QKeySequence(QStringLiteral("Ctrl+-")));
        QCOMPARE(tangle->Zoom(), 0.8);
        // Zoomed out, the drawing never falls below its natural size: it only grows to
        // fill the window.
        const VRect zoomedOut = tangle->DrawingRect();
        QVERIFY(zoomedOut.GetHeight() * 0.8 >= tangle->DrawingArea()->height() - 1);
        // The two trees' names need less than the window's width: the drawing grows to the
        // window's width and no more, so there is nothing to scroll sideways.
        tangle->ScrollTo(QPoint(50, 0));
        QCOMPARE(tangle->ScrollPosition().x(), 0);

        Press(app.Frame(), QKeySequence(QStringLiteral("Ctrl+0")));
        QVERIFY(tangle->IsFitted());
        QCOMPARE(tangle->ScrollPosition(), QPoint(0, 0));
        QCOMPARE(tangle->DrawingRect(),
                 VRect(0, 0, tangle->DrawingArea()->width(), tangle->DrawingArea()->height()));
        QVERIFY(app.Frame().StateOf(kCmdFitToWindow).checked);

        // From the fitted view a step in starts where the whole drawing fills the window.
        Press(app.Frame(), QKeySequence(QStringLiteral("Ctrl++")));
        QVERIFY(!tangle->IsFitted());
        QVERIFY(tangle->Zoom() < 1.0);
    }

    void ctrlAndTheWheelZoomAboutTheMouse() {
        AppUnderTest app;
        QTemporaryDir folder;
        GeneTangleView* tangle = ShowManySpecies(app, folder);
        QVERIFY(tangle != nullptr);
        tangle->ScrollTo(QPoint(0, 600));
        const QPoint mouse(200, 150);
        const VPoint under = tangle->ToDrawing(mouse);
        CtrlWheel(*tangle, mouse, 2);
        QCOMPARE(tangle->Zoom(), 1.25 * 1.25);
        // The point of the drawing under the mouse stays under it.
        const VPoint after = tangle->ToDrawing(mouse);
        QVERIFY(std::abs(after.x - under.x) <= 1 && std::abs(after.y - under.y) <= 1);
        CtrlWheel(*tangle, mouse, -4);
        QVERIFY(std::abs(tangle->Zoom() - 1.25 * 1.25 / 1.25 / 1.25 / 1.25 / 1.25) < 1e-9);
    }

    void theReconciledViewOffersTheFamilysSpeciesOnly() {
        AppUnderTest app;
        QTemporaryDir folder;
        QVERIFY(OpenProject(app, WriteManySpecies(folder.path(), 100)) != nullptr);
        GeneReconcileView* genes = app.Windows<GeneReconcileView>().at(0);
        ShowWindow(app, genes, QSize(600, 450));
        QVERIFY(!genes->ShowsFamilySpeciesOnly());
        const int whole = genes->DrawingRect().GetHeight();
        genes->FamilyOnlyButton()->trigger();
        QVERIFY(genes->ShowsFamilySpeciesOnly());
        QVERIFY(genes->FamilyOnlyButton()->isChecked());
        // A quarter of the species have no genes of the family: their lines are gone.
        const int pruned = genes->DrawingRect().GetHeight();
        QVERIFY2(pruned < whole * 9 / 10,
                 qPrintable(QStringLiteral("%1 of %2").arg(pruned).arg(whole)));
        // The plain gene tree has no species to prune.
        genes->ToggleButton()->trigger();
        QVERIFY(!genes->FamilyOnlyButton()->isEnabled());
    }

    void editorToolsHitTheNodeAtAnyZoomAndScroll() {
        AppUnderTest app;
        QString tree = QStringLiteral("t1");
        for (int i = 2; i <= 60; ++i)
            tree = QStringLiteral("(%1,t%2)").arg(tree).arg(i);
        CPEditWindow* text = nullptr;
        app.Command(kCmdNew);
        text = app.Windows<CPEditWindow>().back();
        text->SetText(tree + QLatin1Char(';'));
        text->ClearDirty();
        text->SetSelection(0, static_cast<int>(text->Text().size()));
        app.Command(kCmdEditTree);
        CPTreeEditView* editor = app.Windows<CPTreeEditView>().back();
        ShowWindow(app, editor, QSize(600, 420));
        QVERIFY(!editor->IsFitted()); // sixty names need more room than the window has

        editor->ToolButton(ToolKind::RotateBranches)->click();
        QStringList clade;
        for (int i = 1; i <= 30; ++i)
            clade << QStringLiteral("t%1").arg(i);
        editor->SetZoom(1.6, QPoint(0, 0));
        QCoreApplication::processEvents();
        // The edge above the clade of t1 ... t30, in the units of the drawing shown. It is
        // taken after zooming: the drawing fills the window's width at every zoom, so its
        // edges are laid out again when the zoom changes.
        const QPoint drawn = EdgePoint(*editor, clade);
        // Scrolled so that the clade's edge stands at (200, 150) of the window: scrolling
        // moves the view, never the drawing.
        editor->ScrollTo(QPoint(static_cast<int>(drawn.x() * 1.6) - 200,
                                static_cast<int>(drawn.y() * 1.6) - 150));
        QCoreApplication::processEvents();
        QVERIFY(editor->ScrollPosition().y() > 0);
        QCOMPARE(EdgePoint(*editor, clade), drawn);
        const QPoint shown = editor->ToWindow(VPoint{drawn.x(), drawn.y()});
        // The window shows the drawing point zoomed and less the scroll (the horizontal
        // scroll stops where the drawing's right edge meets the window's).
        QCOMPARE(shown, QPoint(static_cast<int>(std::lround(drawn.x() * 1.6)),
                               static_cast<int>(std::lround(drawn.y() * 1.6))) -
                            editor->ScrollPosition());
        QVERIFY(editor->DrawingArea()->rect().contains(shown));
        QCOMPARE(editor->ToDrawing(shown).y, drawn.y());
        const QString before = Description(*editor);
        QTest::mouseMove(editor->DrawingArea(), shown);
        Click(*editor, shown);
        QVERIFY(Description(*editor) != before);
        // Rotating that clade turns (t1 ... t30) round: t30 comes first.
        QVERIFY2(
            Description(*editor).startsWith(QStringLiteral("((((((((((((((((((((((((((((((t30")) ||
                Description(*editor).contains(QStringLiteral("(t30,")),
            qPrintable(Description(*editor)));
    }
};

std::unique_ptr<QObject> MakeZoomTest() {
    return std::make_unique<ZoomTest>();
}

#include "ZoomTest.moc"
