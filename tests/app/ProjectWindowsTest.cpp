// The windows of a project: the species-tree window with its lists, one gene-tree window per
// block with its buttons, Tree Order and Rename, which menu commands each kind of window
// offers, and projects with more blocks than get a window.

#include "ProjectFixtures.h"
#include "Tests.h"
#include "app/QuenlithDoc.h"
#include "app/RenameGeneDialog.h"
#include "reconcile/AssociateProfile.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QuenlithDoc* DocumentOf(VWindow* window) {
    return dynamic_cast<QuenlithDoc*>(window->Document());
}

/// Chooses entry i of a tool bar list as the user does.
void Choose(QComboBox* list, int i) {
    list->setCurrentIndex(i);
    emit list->activated(i);
}

QStringList Entries(const QComboBox* list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}

/// What `qnl costs` prints for each block: its title and its cost line; the total over the
/// included blocks under "total".
std::map<QString, QString> QnlCosts(const QString& project, const QStringList& options) {
    QProcess qnl;
    qnl.start(QStringLiteral(QNL_QNL), QStringList{QStringLiteral("costs"), project} + options);
    std::map<QString, QString> costs;
    if (!qnl.waitForFinished(60000) || qnl.exitCode() != 0) return costs;
    const QStringList lines = QString::fromUtf8(qnl.readAllStandardOutput()).split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        if (!lines[i].startsWith(QStringLiteral("  d+l = "))) continue;
        const bool total = lines[i - 1].startsWith(QStringLiteral("Species tree "));
        costs[total ? QStringLiteral("total") : lines[i - 1]] = lines[i].mid(2);
    }
    return costs;
}

/// Plays the user of "Rename Gene": types title and presses OK.
std::function<int(QDialog&)> TypeTitle(const QString& title) {
    return [title](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("title"))->setText(title);
        dialog.accept();
        return dialog.result();
    };
}

} // namespace

class ProjectWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
    }

    void theExampleOpensWithAWindowPerBlock() {
        AppUnderTest app;
        GeneTangleView* tangle = OpenProject(app, ExampleProject());
        QVERIFY(tangle != nullptr);
        QCOMPARE(tangle->Title(), QStringLiteral("primates.qnl"));
        QStringList titles;
        for (GeneReconcileView* gene : app.Windows<GeneReconcileView>())
            titles << gene->Title();
        QCOMPARE(titles, (QStringList{"Alpha globin", "Beta and delta globin",
                                      "Red and green opsins", "Salivary amylase", "Lysozyme"}));
        QCOMPARE(Entries(tangle->HostTreeList()),
                 (QStringList{"accepted", "human_gorilla", "gibbon_with_monkeys"}));
        QVERIFY(tangle->GeneList() == nullptr); // every block has its window
        QVERIFY(tangle->StatusText().startsWith(
            QStringLiteral("Total over the included blocks: d+l = ")));
    }

    void commandsFollowTheActiveWindow_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QList<int>>("enabled");
        QTest::addColumn<QList<int>>("checked");
        const QList<int> analyses{
            kCmdSpeciesTreeFit,   kCmdRandomSpeciesTrees,    kCmdHeuristicSearch,
            kCmdSaveSpeciesTrees, kCmdShowSpeciesTreeCosts,  kCmdShowGeneTreeCosts,
            kCmdShowConstraint,   kCmdDuplicationsAndLosses, kCmdDuplicationsOnly,
            kCmdDeepCoalescences, kCmdPrintPreview,          kCmdEditConstraint,
            kCmdPrintSpeciesTrees};
        QTest::newRow("species tree") << "species" << (analyses + QList<int>{kCmdIncludeExclude})
                                      << QList<int>{kCmdDuplicationsAndLosses};
        QTest::newRow("species tree, one block")
            << "species, one block" << analyses << QList<int>{kCmdDuplicationsAndLosses};
        QTest::newRow("gene tree")
            << "gene" << QList<int>{kCmdTreeOrder, kCmdRenameGene, kCmdPrintPreview}
            << QList<int>{};
        QTest::newRow("chart") << "chart" << QList<int>{kCmdPrintPreview} << QList<int>{};
        QTest::newRow("log") << "log" << QList<int>{kCmdPrintPreview} << QList<int>{};
    }

    void commandsFollowTheActiveWindow() {
        QFETCH(QString, window);
        QFETCH(QList<int>, enabled);
        QFETCH(QList<int>, checked);
        AppUnderTest app;
        const bool oneBlock = window == QStringLiteral("species, one block");
        GeneTangleView* tangle =
            OpenProject(app, oneBlock ? WriteFamilies(folder_->path(), 1) : ExampleProject());
        QVERIFY(tangle != nullptr);
        VWindow* active = tangle;
        if (window == QStringLiteral("gene")) active = app.Windows<GeneReconcileView>().at(1);
        if (window == QStringLiteral("log")) active = &app.Log();
        if (window == QStringLiteral("chart")) {
            tangle->CreateChartWindow(std::make_unique<Histogram>());
            active = app.Windows<HistogramView>().at(0);
        }
        app.Frame().ActivateWindow(active);
        const QList<int> commands{kCmdTreeOrder,
                                  kCmdRenameGene,
                                  kCmdIncludeExclude,
                                  kCmdSpeciesTreeFit,
                                  kCmdRandomSpeciesTrees,
                                  kCmdHeuristicSearch,
                                  kCmdSaveSpeciesTrees,
                                  kCmdShowSpeciesTreeCosts,
                                  kCmdShowGeneTreeCosts,
                                  kCmdPrintSpeciesTrees,
                                  kCmdEditConstraint,
                                  kCmdShowConstraint,
                                  kCmdDuplicationsAndLosses,
                                  kCmdDuplicationsOnly,
                                  kCmdDeepCoalescences,
                                  kCmdPrintPreview};
        for (int id : commands) {
            const CommandState state = app.Frame().StateOf(id);
            QVERIFY2(state.enabled == enabled.contains(id), qPrintable(QString::number(id)));
            QVERIFY2(state.checked == checked.contains(id), qPrintable(QString::number(id)));
            QCOMPARE(app.Frame().Action(id)->isEnabled(), state.enabled);
        }
    }

    void choosingASpeciesTreeCostsEveryBlockOnIt() {
        AppUnderTest app;
        GeneTangleView* tangle = OpenProject(app, ExampleProject());
        QVERIFY(tangle != nullptr);
        const QString totalBefore = tangle->StatusText();
        Choose(tangle->HostTreeList(), 1);
        QCOMPARE(tangle->Project()->GetHostTree(), 1);
        const std::map<QString, QString> expected =
            QnlCosts(ExampleProject(), {QStringLiteral("--species-tree"), QStringLiteral("2")});
        QCOMPARE(expected.size(), std::size_t{6});
        for (GeneReconcileView* gene : app.Windows<GeneReconcileView>())
            QCOMPARE(gene->StatusText(), expected.at(gene->Title()));
        QVERIFY(tangle->StatusText() != totalBefore);
        QCOMPARE(tangle->StatusText(), QStringLiteral("Total over the included blocks: ") +
                                           expected.at(QStringLiteral("total")));
        QVERIFY(!DocumentOf(tangle)->IsModified()); // the current tree is not part of the file
    }

    void theGeneTreeListIsTheCurrentBlocks() {
        AppUnderTest app;
        GeneTangleView* tangle = OpenProject(app, TestData(QStringLiteral("analysis/good.qnl")));
        QVERIFY(tangle != nullptr);
        const auto genes = app.Windows<GeneReconcileView>();
        QComboBox* list = tangle->AssociateTreeList();
        app.Frame().ActivateWindow(genes[0]);
        QCOMPARE(Entries(list), (QStringList{"alpha_1", "alpha_2"}));
        const QString alphaBefore = genes[0]->StatusText();
        Choose(list, 1);
        QCOMPARE(genes[0]->Block()->GetCurrentTreeNumber(), 1);
        // The block is costed again, and the total adds its new costs to the other block's.
        QVERIFY(genes[0]->StatusText() != alphaBefore);
        const QList<int> alpha = Figures(genes[0]->StatusText());
        const QList<int> beta = Figures(genes[1]->StatusText());
        QCOMPARE(alpha.size(), 4);
        QCOMPARE(beta.size(), 4);
        QCOMPARE(Figures(tangle->StatusText()),
                 (QList<int>{alpha[0] + beta[0], alpha[1] + beta[1], alpha[2] + beta[2],
                             alpha[3] + beta[3]}));

        app.Frame().ActivateWindow(genes[1]);
        QCOMPARE(tangle->Project()->GetCurrentBlock(), 1);
        QCOMPARE(Entries(list), (QStringList{"beta_1"}));
        // An entry the current block does not have changes nothing.
        list->addItem(QStringLiteral("stale"));
        Choose(list, 1);
        QCOMPARE(genes[1]->Block()->GetCurrentTreeNumber(), 0);
        QCOMPARE(genes[0]->Block()->GetCurrentTreeNumber(), 1);

        app.Frame().ActivateWindow(genes[0]);
        QCOMPARE(list->currentText(), QStringLiteral("alpha_2")); // the block's current tree
    }

    void theGeneTreeWindowsButtons() {
        AppUnderTest app;
        QVERIFY(OpenProject(app, WriteFamilies(folder_->path(), 2, true)) != nullptr);
        GeneReconcileView* gene = app.Windows<GeneReconcileView>().at(0);
        QVERIFY(gene->ShowsReconciled());
        QVERIFY(gene->ToggleButton()->isChecked());
        QVERIFY(!gene->LabelsButton()->isEnabled());
        gene->ToggleButton()->trigger();
        QVERIFY(!gene->ShowsReconciled());
        QVERIFY(!gene->ToggleButton()->isChecked());
        QVERIFY(gene->LabelsButton()->isEnabled()); // the tree names its internal nodes
        gene->LabelsButton()->trigger();
        QVERIFY(gene->LabelsButton()->isChecked());
        gene->ToggleButton()->trigger();
        QVERIFY(gene->ShowsReconciled());
        QVERIFY(!gene->LabelsButton()->isEnabled());

        // Without internal labels there is nothing to show.
        AppUnderTest plain;
        QVERIFY(OpenProject(plain, WriteFamilies(folder_->path(), 2)) != nullptr);
        GeneReconcileView* other = plain.Windows<GeneReconcileView>().at(0);
        other->ToggleButton()->trigger();
        QVERIFY(!other->LabelsButton()->isEnabled());
    }

    void treeOrder() {
        AppUnderTest app;
        QVERIFY(OpenProject(app, ExampleProject()) != nullptr);
        GeneReconcileView* gene = app.Windows<GeneReconcileView>().at(2);
        app.Frame().ActivateWindow(gene);
        app.prompts.choices << 2;
        app.Command(kCmdTreeOrder);
        QCOMPARE(app.prompts.asked.back(), QStringLiteral("Tree Order"));
        QCOMPARE(gene->Block()->GetLadderType(), Ladder_Right);
        app.Command(kCmdTreeOrder); // cancelled
        QCOMPARE(gene->Block()->GetLadderType(), Ladder_Right);
    }

    void renameRules() {
        AppUnderTest app;
        const QString path = folder_->filePath(QStringLiteral("renamed.qnl"));
        QVERIFY(WriteBytes(path, FileBytes(TestData(QStringLiteral("analysis/good.qnl")))));
        QVERIFY(OpenProject(app, path) != nullptr);
        GeneReconcileView* alpha = app.Windows<GeneReconcileView>().at(0);
        QuenlithDoc* doc = DocumentOf(alpha);
        app.Frame().ActivateWindow(alpha);

        // Another block's title, then an empty one: refused, the old title back in the field.
        QString left;
        app.prompts.dialogs << [&left](QDialog& dialog) {
            auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("title"));
            field->setText(QStringLiteral("Beta globin"));
            dialog.accept();
            left = field->text() + QLatin1Char('|') + field->selectedText();
            field->setText(QStringLiteral("  "));
            dialog.accept();
            return dialog.result();
        };
        app.Command(kCmdRenameGene);
        QCOMPARE(left, QStringLiteral("Alpha globin|Alpha globin"));
        QCOMPARE(app.boxes.shown.at(app.boxes.shown.size() - 2),
                 std::string("A block called \"Beta globin\" already exists.\nPlease use another "
                             "name."));
        QCOMPARE(app.boxes.shown.back(), std::string("A gene needs a title.\nPlease enter one."));
        QCOMPARE(alpha->Title(), QStringLiteral("Alpha globin"));

        // Its own title is accepted and changes nothing.
        app.prompts.dialogs << TypeTitle(QStringLiteral("Alpha globin"));
        app.Command(kCmdRenameGene);
        QVERIFY(!doc->IsModified());

        // A new title names the window and is saved with the project.
        app.prompts.dialogs << TypeTitle(QStringLiteral("Hémoglobine α"));
        app.Command(kCmdRenameGene);
        QCOMPARE(alpha->Title(), QStringLiteral("Hémoglobine α"));
        QVERIFY(doc->IsModified());
        app.Command(kCmdSave);
        QVERIFY(QString::fromUtf8(FileBytes(path)).contains(QStringLiteral("'Hémoglobine α'")));
        QVERIFY(!doc->IsModified());
    }

    void treeWindowsCloseOnlyWithTheirDocument() {
        AppUnderTest app;
        GeneTangleView* tangle = OpenProject(app, ExampleProject());
        QVERIFY(tangle != nullptr);
        GeneReconcileView* gene = app.Windows<GeneReconcileView>().at(0);
        gene->parentWidget()->close(); // the close box
        tangle->parentWidget()->close();
        QCoreApplication::processEvents();
        QCOMPARE(app.Windows<GeneReconcileView>().size(), std::size_t{5});
        QCOMPARE(app.Windows<GeneTangleView>().size(), std::size_t{1});
        app.Frame().ActivateWindow(gene);
        app.Command(kCmdClose); // File ▸ Close closes the document
        QVERIFY(app.Windows<GeneReconcileView>().empty());
        QVERIFY(app.Windows<GeneTangleView>().empty());
    }

    void blocksBeyondTheFirstSixtyOpenFromAList() {
        AppUnderTest app;
        const int blocks = ReconcileProject::kBlocksWithWindows + 2;
        const QString path = WriteFamilies(folder_->path(), blocks);
        GeneTangleView* tangle = OpenProject(app, path);
        QVERIFY(tangle != nullptr);
        // Blocks without a window are counted, not reconciled, and the total is that of all.
        QVERIFY(tangle->Project()->GetIthBlock(blocks - 1)->GetReconciliation() == nullptr);
        QCOMPARE(tangle->StatusText(), QStringLiteral("Total over the included blocks: ") +
                                           QnlCosts(path, {}).at(QStringLiteral("total")));
        QCOMPARE(static_cast<int>(app.Windows<GeneReconcileView>().size()),
                 ReconcileProject::kBlocksWithWindows);
        QComboBox* genes = tangle->GeneList();
        QVERIFY(genes != nullptr);
        QCOMPARE(genes->count(), blocks);
        QCOMPARE(genes->itemText(blocks - 1), QStringLiteral("family %1").arg(blocks));

        Choose(genes, blocks - 1); // a block without a window gets one
        auto windows = app.Windows<GeneReconcileView>();
        QCOMPARE(static_cast<int>(windows.size()), ReconcileProject::kBlocksWithWindows + 1);
        GeneReconcileView* opened = windows.back();
        QCOMPARE(opened->Title(), QStringLiteral("family %1").arg(blocks));
        QCOMPARE(app.Frame().ActiveWindow(), opened);
        QCOMPARE(tangle->Project()->GetCurrentBlock(), blocks - 1);
        QVERIFY(opened->StatusText().startsWith(QStringLiteral("d+l = ")));

        Choose(genes, 3); // one with a window comes to the front
        QCOMPARE(app.Frame().ActiveWindow(), app.Windows<GeneReconcileView>().at(3));
        QCOMPARE(static_cast<int>(app.Windows<GeneReconcileView>().size()),
                 ReconcileProject::kBlocksWithWindows + 1);

        // A window opened from the list closes alone.
        app.Frame().ActivateWindow(opened);
        app.Command(kCmdClose);
        QCOMPARE(static_cast<int>(app.Windows<GeneReconcileView>().size()),
                 ReconcileProject::kBlocksWithWindows);
        QCOMPARE(app.Windows<GeneTangleView>().size(), std::size_t{1});
    }

private:
    std::unique_ptr<QTemporaryDir> folder_;
};

std::unique_ptr<QObject> MakeProjectWindowsTest() {
    return std::make_unique<ProjectWindowsTest>();
}

#include "ProjectWindowsTest.moc"
