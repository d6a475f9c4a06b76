// Every command of every window, run as the user runs it (its keys, its menu item, its tool
// bar control) on a small project with the window active, and what it did. The command's
// menu item (as the menu shows it at that moment) must be there, enabled exactly when the
// window offers the command, and carry the keys that are pressed.

#include "ProjectFixtures.h"
#include "Tests.h"
#include "TreeEditorFixtures.h"
#include "app/AboutDialog.h"
#include "app/EditWindow.h"
#include "app/QuenlithDoc.h"
#include "gui/desktop/FindDialog.h"
#include "gui/desktop/VMultipagePreview.h"
#include "gui/vport/VFont.h"
#include "reconcile/AssociateProfile.h"
#include "treeprint/VPrintTreeDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolBar>

#include <functional>
#include <set>
#include <sstream>

namespace {

/// The window that is active when the command runs.
enum class Where { kLog, kText, kSpecies, kGene, kChart, kTreeEditor };

// Gives the name of a window kind, used in each test row's name and in the failure messages of the
// coverage check. The empty string is returned only for a value that no case of the switch covers.
const char* NameOf(Where where) {
    switch (where) {
    case Where::kLog:
        return "log";
    case Where::kText:
        return "text";
    case Where::kSpecies:
        return "species tree";
    case Where::kGene:
        return "gene tree";
    case Where::kChart:
        return "chart";
    case Where::kTreeEditor:
        return "tree editor";
    }
    return "";
}

/// How the user gives the command.
enum class Way {
    kKeys,  // presses its keys in the active window
    kMenu,  // chooses its menu item
    kOther, // uses a tool bar control or a list of the menu (the case says how)
    // Run sends this kind through app.Command, so the menu item's enabled state and the keys are
    // never involved; it is meant for a command that has no item at all.
    kNone,  // no way at all: the command is sent as a menu item would send it
};

// Four leaves in two pairs. The tree editor scene selects the whole string as the tree to edit,
// and collapsing the edge above c and d turns it into "((a,b),c,d);".
const QString kTreeText = QStringLiteral("((a,b),(c,d));");
// Offsets used by the text cases: 0 'b', 1 ' ', 2 'a', 3 ' ', 4 'b', 5 ' ', 6 'a', 7 newline. The
// selection 2..5 is "a b", removing it leaves "b  a\n", and the two 'a's sit at 2 and 6.
const QString kText = QStringLiteral("b a b a\n");

/// The open windows and the files of one case.
class Scene {
public:
    // Builds the windows a case needs and makes the chosen one active. The project file is first
    // copied into the temporary folder, so cases that save, overwrite or reopen it never touch the
    // test data.
    explicit Scene(Where where) {
        project = folder.filePath(QStringLiteral("commands.qnl"));
        WriteBytes(project, FileBytes(TestData(QStringLiteral("app/commands.qnl"))));
        switch (where) {
        case Where::kLog:
            active = &app.Log();
            break;
        case Where::kText:
            // NewText gives an unchanged window holding kText, which the text cases measure their
            // offsets against.
            text = NewText(kText);
            active = text;
            break;
        case Where::kTreeEditor:
            // Edit tree takes its tree from the selection, so the whole description is selected
            // before the command is sent to open the editor.
            text = NewText(kTreeText);
            text->SetSelection(0, static_cast<int>(kTreeText.size()));
            app.Command(kCmdEditTree);
            // The scene has opened exactly one tree editor at this point, so the first window of
            // that type is the one just made.
            treeEditor = app.Windows<CPTreeEditView>().at(0);
            // The editor's sub-window is given the same size on every run, so the edge positions
            // found later by EdgePoint do not depend on the default window size.
            treeEditor->parentWidget()->resize(600, 420);
            active = treeEditor;
            break;
        case Where::kSpecies:
        case Where::kGene:
        case Where::kChart:
            // Opening the project gives a species window and one gene window for each block; the
            // cases elsewhere count two gene windows.
            species = OpenProject(app, project);
            gene = app.Windows<GeneReconcileView>().at(0);
            Frame().ActivateWindow(gene); // the first block is the current one
            // The cast gives both branches of the conditional the common type VWindow*, which the
            // conditional operator needs.
            active = where == Where::kSpecies ? static_cast<VWindow*>(species) : gene;
            if (where == Where::kChart) {
                // The chart gets four known costs (3, 5, 5 and 8), so it has a histogram to draw,
                // print and save as text.
                auto histogram = std::make_unique<Histogram>();
                for (int cost : {3, 5, 5, 8})
                    histogram->AddObservation(cost);
                chart = species->CreateChartWindow(std::move(histogram));
                active = chart;
            }
            break;
        }
        // Every scene ends with its chosen window active and focused, so keys pressed by Run reach
        // that window.
        Activate(active);
    }

    MyFrame& Frame() { return app.Frame(); }
    // Null in the log, text and tree editor scenes, where no project is open; only the species
    // window's document is a QuenlithDoc.
    QuenlithDoc* ProjectDocument() const {
        return species != nullptr ? dynamic_cast<QuenlithDoc*>(species->Document()) : nullptr;
    }
    QString LogText() { return app.LogText(); }
    // Dereferences species without a check, so it may be called only in the species, gene and
    // chart scenes.
    ReconcileProject& Project() { return *species->Project(); }

    /// Makes window the active one, in an active frame, with the keyboard focus in it.
    void Activate(VWindow* window) {
        // The frame is made the active top-level window first, because a sub-window cannot hold
        // the keyboard focus while its frame is inactive. A failed QVERIFY only leaves this
        // helper, which is why the test slot checks QTest::currentTestFailed after building the
        // scene.
        Frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Frame()));
        Frame().ActivateWindow(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCoreApplication::processEvents(); // drawn: a tree editor's edges have their places
    }

    /// Where the keys go: the widget with the focus, in the active window.
    QWidget* KeyTarget() {
        // Falls back to the active window when no widget has the focus, so the keys always have a
        // receiver.
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr ? focus : Frame().ActiveWindow();
    }

    QString File(const QString& name) const { return folder.filePath(name); }

    AppUnderTest app;
    QTemporaryDir folder;
    // Points into folder; set before the switch in the constructor, since the Open and Save cases
    // use it as the file to read or overwrite.
    QString project; // a copy of the project, which the case may change
    GeneTangleView* species = nullptr;
    GeneReconcileView* gene = nullptr; // the window of the first block
    HistogramView* chart = nullptr;
    CPEditWindow* text = nullptr;
    CPTreeEditView* treeEditor = nullptr;
    // The window the case is about. Run presses keys into it, and SetFont, FontOf and the text
    // cases cast it to the window class they expect.
    VWindow* active = nullptr;
    // Filled by prepare or use steps and compared by check, e.g. "AboutDialog About" or a log text
    // saved for comparison.
    QStringList seen; // what a case notes on the way: dialogs shown, addresses opened

private:
    // The newest window from kCmdNew is taken as the new editor. Clearing the dirty mark after
    // SetText lets each case start from an unmodified window.
    CPEditWindow* NewText(const QString& contents) {
        app.Command(kCmdNew);
        CPEditWindow* editor = app.Windows<CPEditWindow>().back();
        editor->SetText(contents);
        editor->ClearDirty();
        return editor;
    }
};

using Step = std::function<void(Scene&)>;

/// One command in one window: how the user gives it, what the case sets up first, and what
/// the command must have done.
struct CommandCase {
    Where where = Where::kLog;
    // The command number. It is compared with the frame's action for the menu item, given to
    // app.Command for Way::kNone, and counted by the coverage check.
    int id = 0;
    /// The menu item as the menu shows it now ("&Edit", "Cu&t\tCtrl+X"), or empty for a
    /// command without one.
    QStringList menu = {};
    /// What the case is called when the command has no menu item.
    QString label = {};
    // Without a menu item, kMenu fails in Run, so every case that sets no menu must choose kKeys,
    // kOther or kNone.
    Way way = Way::kMenu;
    // Both the keys pressed for Way::kKeys and, when the command is offered, the keys the menu
    // item must show or be bound to.
    QString keys = {};
    /// False for a command the window shows disabled: nothing may happen.
    bool offered = true;
    // Runs after the scene is built and before prompts.asked is cleared, so prompts raised while
    // setting up are not counted against the command.
    Step prepare = {};
    Step use = {}; // Way::kOther
    // Called without a test for emptiness after Run, so every case must set it.
    Step check = {};
};

// Walks a menu path. The first element names the top menu, and each further element must equal an
// item's full text, mnemonic and tab included. Taking {"&Style", "&Size", "&8"}, it finds "&Size",
// goes into its submenu and returns the "&8" action. It returns null when the top menu, any item
// or an intermediate submenu is missing, and also for a path of one element. When two items share
// a text, the last one is kept.
QAction* MenuItem(MyFrame& frame, const QStringList& path) {
    QMenu* menu = frame.Menu(path.front());
    for (int i = 1; menu != nullptr && i < path.size(); ++i) {
        QAction* found = nullptr;
        for (QAction* item : menu->actions())
            if (item->text() == path[i]) found = item;
        if (found == nullptr || i + 1 == path.size()) return found;
        menu = found->menu();
    }
    return nullptr;
}

/// The user opens menu: its items are brought up to date.
void OpenMenu(MyFrame& frame, const QString& title) {
    QMenu* menu = frame.Menu(title);
    QVERIFY(menu != nullptr);
    // Emitting aboutToShow stands in for the user opening the menu; the frame brings item texts,
    // enabled states and check marks up to date in response, so menu state is read only after
    // this.
    emit menu->aboutToShow();
}

/// The first item of menu whose text begins with prefix (a recent file, a listed window),
/// once the user has opened the menu.
QAction* ListItem(MyFrame& frame, const QString& menu, const QString& prefix) {
    // The menu is opened first because its list of recent files or windows is built only then. The
    // prefix "&1 " picks the first numbered entry.
    OpenMenu(frame, menu);
    for (QAction* item : frame.Menu(menu)->actions())
        if (item->text().startsWith(prefix)) return item;
    return nullptr;
}

// Posted deletes are sent explicitly because processEvents does not run deleteLater requests of
// the current loop level; without this, closed windows would still be counted by the checks.
void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// First checks the menu item: it must exist, be the frame's action for the id, be enabled exactly
// when the command is offered, and show or bind the case's keys. It then gives the command the
// case's way and lets pending events and deletes finish, so check sees the result.
void Run(Scene& scene, const CommandCase& c) {
    MyFrame& frame = scene.Frame();
    QAction* item = nullptr;
    if (!c.menu.isEmpty()) {
        // The menu is opened before the item is looked up, because texts such as "Execute
        // \"Untitled\"" or "&Undo collapse branch" are set when the menu opens.
        OpenMenu(frame, c.menu.front());
        item = MenuItem(frame, c.menu);
        QVERIFY2(item != nullptr, qPrintable(c.menu.join(QLatin1String(" > "))));
        QCOMPARE(item, frame.Action(c.id));
        QCOMPARE(item->isEnabled(), c.offered);
        // Only checked for an offered command, since a disabled item may carry no shortcut (the
        // log's Execute case checks exactly that). "Cu&t\tCtrl+X" must end with a tab and the
        // keys; an item without a tab must have the keys bound as its shortcut.
        if (!c.keys.isEmpty() && c.offered) {
            // Keys of the text control are shown beside the text; the others are bound.
            if (item->text().contains(QLatin1Char('\t')))
                QVERIFY(item->text().endsWith(QLatin1Char('\t') + c.keys));
            else
                QCOMPARE(item->shortcut(), QKeySequence(c.keys));
        }
    }
    switch (c.way) {
    case Way::kKeys:
        // Keys go to the focused widget, as a real key press would, so they pass through the
        // window's own key handling before any shortcut.
        QTest::keySequence(scene.KeyTarget(), QKeySequence(c.keys));
        break;
    case Way::kMenu:
        QVERIFY(item != nullptr);
        // QAction::trigger does nothing on a disabled action, so a case that is not offered checks
        // that nothing changed.
        item->trigger(); // nothing happens for a disabled item
        break;
    case Way::kOther:
        c.use(scene);
        break;
    case Way::kNone:
        scene.app.Command(c.id);
        break;
    }
    // Every way ends here, so closed windows are deleted and queued work is done before prepare's
    // counterpart, check, runs.
    Settle();
}

// ------------------------------------------------------------------ what the cases check

QString Clipboard() {
    return QApplication::clipboard()->text();
}

// Copy in a drawing must put a picture on the clipboard; a missing mime data object counts as
// none.
bool ClipboardHasPicture() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data != nullptr && data->hasImage();
}

// A hidden dialog counts as no dialog, which lets the F3 case hide the Find dialog it opened and
// then require that F3 leaves it hidden.
FindDialog* FindOf(VWindow* window) {
    auto* dialog = window->findChild<FindDialog*>();
    return dialog != nullptr && dialog->isVisible() ? dialog : nullptr;
}

/// The places of the child windows that are neither hidden nor minimised.
std::vector<QRect> Placed(MyFrame& frame) {
    // Only visible, non-minimised sub-windows count, so minimised icons do not spoil the Tile and
    // Cascade checks.
    std::vector<QRect> places;
    for (QMdiSubWindow* sub : frame.MdiArea()->subWindowList())
        if (sub->isVisible() && !sub->isMinimized()) places.push_back(sub->geometry());
    return places;
}

// Compares every pair. QRect edges are inclusive, so a window at x 0 of width 100 and one at x 100
// touch without intersecting.
bool NoTwoOverlap(const std::vector<QRect>& places) {
    for (std::size_t i = 0; i < places.size(); ++i)
        for (std::size_t j = i + 1; j < places.size(); ++j)
            if (places[i].intersects(places[j])) return false;
    return true;
}

/// Each window one step below and right of the one behind it, all over the first.
bool Cascaded(std::vector<QRect> places) {
    // Takes the places by value and sorts them by their top. Each window must then start strictly
    // right of and below the previous one and still overlap the first, e.g. tops 0, 30, 60 with
    // lefts 0, 30, 60.
    std::sort(places.begin(), places.end(),
              [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
    for (std::size_t i = 1; i < places.size(); ++i)
        if (places[i].left() <= places[i - 1].left() || places[i].top() <= places[i - 1].top() ||
            !places[i].intersects(places.front()))
            return false;
    return true;
}

/// Stacks every child window in the top left corner, at one size: neither cascaded nor
/// tiled.
void Stack(Scene& scene) {
    // All windows end up on the same rectangle, so neither Cascaded nor NoTwoOverlap holds before
    // the command runs.
    for (QMdiSubWindow* sub : scene.Frame().MdiArea()->subWindowList())
        sub->setGeometry(0, 0, 300, 200);
}

/// Sets the active window's font to bold italic at size points.
void SetFont(Scene& scene, int points) {
    // Drawings take a VFont from VFont::Get with the two true flags after the size, and text
    // windows take a bold italic QFont. Any other window is left as it is.
    if (auto* view = dynamic_cast<VViewWindow*>(scene.active)) {
        const VFont* font = view->ViewFont();
        view->SetViewFont(VFont::Get(font->Face(), points, true, true, false));
    } else if (auto* text = dynamic_cast<VTextWindow*>(scene.active)) {
        QFont font = text->TextFont();
        font.setPointSize(points);
        font.setBold(true);
        font.setItalic(true);
        text->SetTextFont(font);
    }
}

struct Style {
    bool bold;
    bool italic;
    int size;
};

// The cast to VTextWindow is not checked, so only drawing or text windows may be passed.
Style FontOf(VWindow* window) {
    if (auto* view = dynamic_cast<VViewWindow*>(window))
        return {view->ViewFont()->IsBold(), view->ViewFont()->IsItalic(), view->ViewFont()->Size()};
    const QFont font = dynamic_cast<VTextWindow*>(window)->TextFont();
    return {font.bold(), font.italic(), font.pointSize()};
}

// Joins the items with '|', e.g. "alpha_1|alpha_2", so one comparison checks both the entries and
// their order.
QString ItemsOf(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items.join(QLatin1Char('|'));
}

/// Plays the user of a dialog: does what fill says and presses OK (or Cancel).
std::function<int(QDialog&)> Answer(std::function<void(QDialog&)> fill, bool ok = true) {
    // The returned function is queued on app.prompts.dialogs to answer a dialog. It fills the
    // fields, then accepts or rejects, and reports the dialog's result as the answer.
    return [fill = std::move(fill), ok](QDialog& dialog) {
        fill(dialog);
        if (ok)
            dialog.accept();
        else
            dialog.reject();
        return dialog.result();
    };
}

/// Remembers the class and title of the next dialog and closes it.
void SeeNextDialog(Scene& scene) {
    // A pointer to the scene is captured because the answer runs later, when the command shows its
    // dialog. The dialog is recorded as "class title", e.g. "AboutDialog About", and rejected, so
    // the command goes no further.
    Scene* s = &scene;
    scene.app.prompts.dialogs << [s](QDialog& dialog) {
        s->seen << QString::fromLatin1(dialog.metaObject()->className()) + QLatin1Char(' ') +
                       dialog.windowTitle();
        return int(QDialog::Rejected);
    };
}

/// Takes the addresses the program opens in the web browser.
class Browser : public QObject {
    Q_OBJECT

public:
    // QDesktopServices calls the slot named "Open" by name, so it must stay a slot. Only addresses
    // opened while this object lives are caught, and the destructor removes the handlers so none
    // outlives it.
    Browser() {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
    }
    ~Browser() override {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    QList<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened << url; }
};

// ------------------------------------------------------------------ the cases

const QStringList kStyleItems[] = {
    {"&Style", "&Plain"},       {"&Style", "&Bold"},        {"&Style", "&Italic"},
    {"&Style", "&Size", "&6"},  {"&Style", "&Size", "&8"},  {"&Style", "&Size", "&10"},
    {"&Style", "&Size", "1&2"}, {"&Style", "&Size", "1&4"},
};
const int kStyleCommands[] = {kCmdPlain, kCmdBold,   kCmdItalic, kCmdSize6,
                              kCmdSize8, kCmdSize10, kCmdSize12, kCmdSize14};

/// The Style menu in window: from bold italic at 8 points (at 14 before 8 is chosen), each
/// command makes the font what it says.
void AddStyleCases(std::vector<CommandCase>& cases, Where where) {
    // Each case starts from bold italic at `before` points and expects one change. Taking
    // kCmdSize12: the size is 12, before is 8, and the expected style is bold, italic, 12. Taking
    // kCmdBold: before is 8 and the expected style is not bold, italic, 8.
    for (std::size_t i = 0; i < std::size(kStyleCommands); ++i) {
        const int id = kStyleCommands[i];
        // A size is the number its item shows.
        const int points =
            kStyleItems[i].size() == 3 ? QString(kStyleItems[i][2]).remove('&').toInt() : 0;
        // Size 8 starts from 14, so choosing it is a change; every other command starts from 8.
        const int before = id == kCmdSize8 ? 14 : 8;
        Style expected{true, true, points != 0 ? points : before};
        // Plain drops both bold and italic and keeps the size, while Bold and Italic each turn off
        // the one flag that was on.
        if (id == kCmdPlain) expected = {false, false, before};
        if (id == kCmdBold) expected.bold = false;
        if (id == kCmdItalic) expected.italic = false;
        cases.push_back({.where = where,
                         .id = id,
                         .menu = kStyleItems[i],
                         .prepare = [before](Scene& s) { SetFont(s, before); },
                         .check =
                             [expected, id](Scene& s) {
                                 const Style now = FontOf(s.active);
                                 QCOMPARE(now.bold, expected.bold);
                                 QCOMPARE(now.italic, expected.italic);
                                 QCOMPARE(now.size, expected.size);
                                 // The item of the command is checked when it says what the font
                                 // is.
                                 OpenMenu(s.Frame(), QStringLiteral("&Style"));
                                 // Bold and Italic are checked exactly when their flag is now on,
                                 // which is false after the toggle. A size or Plain item must be
                                 // checked, since the font now matches what it says.
                                 const bool checked = id == kCmdBold     ? expected.bold
                                                      : id == kCmdItalic ? expected.italic
                                                                         : true;
                                 QCOMPARE(s.Frame().Action(id)->isChecked(), checked);
                             }});
    }
}

/// Zoom in, Zoom out and Fit to window, by their keys: offered where the drawing has a
/// natural size (trees), not in a chart, which always fills its window.
void AddZoomCases(std::vector<CommandCase>& cases, Where where) {
    // Every case starts at a zoom of 2. In a chart the items must be disabled and the keys must
    // leave the drawing fitted.
    const bool offered = where != Where::kChart;
    const auto view = [](Scene& s) { return dynamic_cast<VViewWindow*>(s.active); };
    // The expected zooms from 2: 2.5 after Zoom in, 1.6 after Zoom out, and fitted after Fit to
    // window, which has no zoom to compare.
    const auto zoomedTwice = [view](Scene& s) { view(s)->SetZoom(2, QPoint(0, 0)); };
    const struct {
        int id;
        const char* item;
        const char* keys;
        double zoom; // after the command, from a zoom of 2; 0 for fitted
    } kZooms[] = {{kCmdZoomIn, "Zoom &in", "Ctrl++", 2.5},
                  {kCmdZoomOut, "Zoom &out", "Ctrl+-", 1.6},
                  {kCmdFitToWindow, "&Fit to window", "Ctrl+0", 0}};
    for (const auto& zoom : kZooms) {
        const double expected = offered ? zoom.zoom : 2;
        cases.push_back({.where = where,
                         .id = zoom.id,
                         .menu = {"&Style", zoom.item},
                         .way = Way::kKeys,
                         .keys = zoom.keys,
                         .offered = offered,
                         .prepare = zoomedTwice,
                         .check = [view, expected, offered](Scene& s) {
                             VViewWindow* window = view(s);
                             if (!offered) {
                                 // A chart has nothing to zoom: it stays fitted.
                                 QVERIFY(window->IsFitted());
                             } else if (expected == 0) {
                                 QVERIFY(window->IsFitted());
                             } else {
                                 QVERIFY(!window->IsFitted());
                                 QCOMPARE(window->Zoom(), expected);
                             }
                         }});
    }
}

/// Print (to a PDF file), Print preview, and for drawings Save as graphic and Copy.
void AddPrintingCases(std::vector<CommandCase>& cases, Where where) {
    // Text and log windows get only Print and Print preview; drawings also get Save as graphic,
    // and all of them except the tree editor get picture Copy.
    const bool drawing = where != Where::kLog && where != Where::kText;
    cases.push_back(
        {.where = where,
         .id = kCmdPrint,
         .menu = {"&File", "&Print..."},
         .way = Way::kKeys,
         .keys = "Ctrl+P",
         .prepare = [](Scene& s) { s.app.prompts.printTo = s.File("printed.pdf"); },
         .check = [](Scene& s) { QVERIFY(FileBytes(s.File("printed.pdf")).startsWith("%PDF")); }});
    cases.push_back({.where = where,
                     .id = kCmdPrintPreview,
                     .menu = {"&File", "Print pre&view"},
                     .prepare = SeeNextDialog,
                     .check = [](Scene& s) {
                         // The preview dialog is recorded by SeeNextDialog and closed at once; its
                         // title must name the active window.
                         QCOMPARE(s.seen, QStringList{"VMultipagePreview Print preview - " +
                                                      s.active->Title()});
                     }});
    if (!drawing) return;
    cases.push_back(
        {.where = where,
         .id = kCmdSaveAsGraphic,
         .menu = {"&File", "Save as &graphic..."},
         .prepare = [](Scene& s) { s.app.prompts.saveFiles << s.File("picture.svg"); },
         .check = [](Scene& s) { QVERIFY(FileBytes(s.File("picture.svg")).contains("<svg")); }});
    if (where == Where::kTreeEditor) return; // copies its description
    cases.push_back({.where = where,
                     .id = kCmdCopy,
                     .menu = {"&Edit", "&Copy"},
                     .way = Way::kKeys,
                     .keys = "Ctrl+C",
                     .prepare = [](Scene&) { QApplication::clipboard()->clear(); },
                     .check = [](Scene&) { QVERIFY(ClipboardHasPicture()); }});
}

/// A text command of the text window given both by its keys and from the menu.
void AddBothWays(std::vector<CommandCase>& cases, CommandCase c) {
    // The same case is added twice: once by keys, then by its menu item. The data function tells
    // the two rows apart with a " (keys)" suffix.
    c.way = Way::kKeys;
    cases.push_back(c);
    c.way = Way::kMenu;
    cases.push_back(c);
}

void AddFrameCases(std::vector<CommandCase>& cases) {
    // New from the log must make exactly one untitled text window and make it the active one.
    cases.push_back({.where = Where::kLog,
                     .id = kCmdNew,
                     .menu = {"&File", "&New"},
                     .way = Way::kKeys,
                     .keys = "Ctrl+N",
                     .check = [](Scene& s) {
                         const auto editors = s.app.Windows<CPEditWindow>();
                         QCOMPARE(editors.size(), std::size_t{1});
                         QCOMPARE(editors[0]->Title(), QStringLiteral("Untitled"));
                         QCOMPARE(s.Frame().ActiveWindow(), editors[0]);
                     }});
    cases.push_back({.where = Where::kLog,
                     .id = kCmdOpen,
                     .menu = {"&File", "&Open..."},
                     .way = Way::kKeys,
                     .keys = "Ctrl+O",
                     .prepare =
                         [](Scene& s) {
                             // Queued answers: the file to open, then choice 0 for the question of
                             // how to open it, so the file opens as trees.
                             s.app.prompts.openFiles << s.project;
                             s.app.prompts.choices << 0; // as trees
                         },
                     .check =
                         [](Scene& s) {
                             const auto species = s.app.Windows<GeneTangleView>();
                             QCOMPARE(species.size(), std::size_t{1});
                             QCOMPARE(species[0]->Title(), QStringLiteral("commands.qnl"));
                             QCOMPARE(s.app.Windows<GeneReconcileView>().size(), std::size_t{2});
                         }});

    // Close: the window, or with a tree window its whole document; never the log.
    const auto close = [&cases](Where where, bool offered, Step check) {
        cases.push_back({.where = where,
                         .id = kCmdClose,
                         .menu = {"&File", "C&lose"},
                         .way = Way::kKeys,
                         .keys = "Ctrl+W",
                         .offered = offered,
                         .check = std::move(check)});
    };
    close(Where::kText, true, [](Scene& s) {
        QVERIFY(s.app.Windows<CPEditWindow>().empty());
        // After the text window closes, only the log's document is left.
        QCOMPARE(s.Frame().Documents().size(), std::size_t{1}); // the log's
    });
    close(Where::kChart, true, [](Scene& s) {
        QVERIFY(s.app.Windows<HistogramView>().empty());
        QCOMPARE(s.app.Windows<GeneTangleView>().size(), std::size_t{1});
    });
    // Closing the species window closes the gene windows of the same document, and closing a gene
    // window does the same.
    close(Where::kSpecies, true, [](Scene& s) {
        QVERIFY(s.app.Windows<GeneTangleView>().empty());
        QVERIFY(s.app.Windows<GeneReconcileView>().empty());
    });
    close(Where::kGene, true, [](Scene& s) {
        QVERIFY(s.app.Windows<GeneTangleView>().empty());
        QVERIFY(s.app.Windows<GeneReconcileView>().empty());
    });
    close(Where::kTreeEditor, true, [](Scene& s) {
        QVERIFY(s.app.Windows<CPTreeEditView>().empty());
        // Closing the tree editor leaves the text window it was opened from.
        QCOMPARE(s.app.Windows<CPEditWindow>().size(), std::size_t{1});
    });
    close(Where::kLog, false,
          [](Scene& s) { QCOMPARE(s.Frame().WindowList(), std::vector<VWindow*>{&s.app.Log()}); });

    cases.push_back({.where = Where::kSpecies,
                     .id = kCmdSave,
                     .menu = {"&File", "&Save"},
                     .way = Way::kKeys,
                     .keys = "Ctrl+S",
                     .prepare =
                         [](Scene& s) {
                             // The file is overwritten with junk and the document marked changed,
                             // so only a real save can bring back the NEXUS contents and clear the
                             // mark.
                             WriteBytes(s.project, "stale");
                             s.ProjectDocument()->SetModified(true);
                         },
                     .check =
                         [](Scene& s) {
                             const QByteArray saved = FileBytes(s.project);
                             QVERIFY(saved.startsWith("#NEXUS"));
                             QVERIFY(saved.contains("'Beta globin'"));
                             QVERIFY(!s.ProjectDocument()->IsModified());
                         }});
    cases.push_back({.where = Where::kText,
                     .id = kCmdSave,
                     .menu = {"&File", "&Save"},
                     .way = Way::kKeys,
                     .keys = "Ctrl+S",
                     .prepare = [](Scene& s) { s.app.prompts.saveFiles << s.File("notes.qnl"); },
                     .check =
                         [](Scene& s) {
                             QCOMPARE(QString::fromUtf8(FileBytes(s.File("notes.qnl"))), kText);
                             QCOMPARE(s.text->Title(), QStringLiteral("notes.qnl"));
                         }});
    cases.push_back({.where = Where::kLog,
                     .id = kCmdSave,
                     .menu = {"&File", "&Save"},
                     .way = Way::kKeys,
                     .keys = "Ctrl+S",
                     .offered = false,
                     .check = [](Scene& s) { QVERIFY(s.app.prompts.asked.isEmpty()); }});
    cases.push_back({.where = Where::kSpecies,
                     .id = kCmdSaveAs,
                     .menu = {"&File", "Save &as..."},
                     .prepare = [](Scene& s) { s.app.prompts.saveFiles << s.File("copy.qnl"); },
                     .check =
                         [](Scene& s) {
                             QVERIFY(FileBytes(s.File("copy.qnl")).startsWith("#NEXUS"));
                             QCOMPARE(s.species->Title(), QStringLiteral("copy.qnl"));
                         }});
    cases.push_back({.where = Where::kLog,
                     .id = kCmdSaveAs,
                     .menu = {"&File", "Save &as..."},
                     .offered = false,
                     .check = [](Scene& s) { QVERIFY(s.app.prompts.asked.isEmpty()); }});
    cases.push_back({.where = Where::kLog,
                     .id = kCmdSaveAsGraphic,
                     .menu = {"&File", "Save as &graphic..."},
                     .offered = false,
                     .check = [](Scene& s) { QVERIFY(s.app.prompts.asked.isEmpty()); }});

    // Save as text: what the window has as text.
    cases.push_back({.where = Where::kChart,
                     .id = kCmdSaveAsText,
                     .menu = {"&File", "Save as &text..."},
                     .prepare = [](Scene& s) { s.app.prompts.saveFiles << s.File("chart.txt"); },
                     .check =
                         [](Scene& s) {
                             std::ostringstream report;
                             // Save as text of a chart must write exactly what the histogram's own
                             // Write gives.
                             s.chart->GetHistogram()->Write(report);
                             QCOMPARE(FileBytes(s.File("chart.txt")).toStdString(), report.str());
                         }});
    cases.push_back({.where = Where::kLog,
                     .id = kCmdSaveAsText,
                     .menu = {"&File", "Save as &text..."},
                     .prepare = [](Scene& s) { s.app.prompts.saveFiles << s.File("log.txt"); },
                     .check =
                         [](Scene& s) {
                             QCOMPARE(QString::fromUtf8(FileBytes(s.File("log.txt"))), s.LogText());
                         }});
    cases.push_back({.where = Where::kSpecies,
                     .id = kCmdSaveAsText,
                     .menu = {"&File", "Save as &text..."},
                     .offered = false,
                     .check = [](Scene& s) { QVERIFY(s.app.prompts.asked.isEmpty()); }});

    cases.push_back(
        {.where = Where::kLog,
         .id = kCmdPrintSetup,
         .menu = {"&File", "P&rint setup..."},
         .check = [](Scene& s) { QCOMPARE(s.app.prompts.asked, QStringList{"Page setup"}); }});
    cases.push_back({.where = Where::kText,
                     .id = kCmdExecute,
                     .menu = {"&File", "Execute \"Untitled\""},
                     .way = Way::kKeys,
                     .keys = "Ctrl+R",
                     .prepare =
                         [](Scene& s) {
                             // The text window gets the project's own text, so executing it must
                             // open the same windows as opening the project: one species window
                             // and two gene windows. The text window itself closes.
                             s.text->SetText(QString::fromUtf8(FileBytes(s.project)));
                             s.text->ClearDirty();
                         },
                     .check =
                         [](Scene& s) {
                             QVERIFY(s.app.Windows<CPEditWindow>().empty());
                             QCOMPARE(s.app.Windows<GeneTangleView>().size(), std::size_t{1});
                             QCOMPARE(s.app.Windows<GeneReconcileView>().size(), std::size_t{2});
                         }});
    // In the log, Execute's item is disabled and has no shortcut, so Ctrl+R does nothing and no
    // execute line reaches the log.
    cases.push_back({.where = Where::kLog,
                     .id = kCmdExecute,
                     .menu = {"&File", "Execute"},
                     .way = Way::kKeys,
                     .keys = "Ctrl+R",
                     .offered = false,
                     .check = [](Scene& s) {
                         QVERIFY(s.Frame().Action(kCmdExecute)->shortcut().isEmpty());
                         QVERIFY(!s.LogText().contains(QStringLiteral("Execute \"")));
                     }});
    cases.push_back({.where = Where::kLog,
                     .id = kCmdExit,
                     .menu = {"&File", "E&xit"},
                     .way = Way::kKeys,
                     .keys = "Ctrl+Q",
                     .check = [](Scene& s) { QVERIFY(!s.Frame().isVisible()); }});
    // The project is opened and closed once so that it heads the recent file list. Two "as trees"
    // answers are queued because both OpenFile and the reopening from the list ask the question.
    cases.push_back({.where = Where::kLog,
                     .id = kCmdFirstRecentFile,
                     .label = "File > (first recent file)",
                     .way = Way::kOther,
                     .prepare =
                         [](Scene& s) {
                             s.app.prompts.choices << 0; // as trees
                             QVERIFY(s.Frame().OpenFile(s.project));
                             QVERIFY(s.Frame().CloseDocument(
                                 s.app.Windows<GeneTangleView>().at(0)->Document()));
                             s.app.prompts.choices << 0; // as trees
                         },
                     .use =
                         [](Scene& s) {
                             // "&1 " is how the first recent file begins in the File menu.
                             QAction* item = ListItem(s.Frame(), QStringLiteral("&File"),
                                                      QStringLiteral("&1 "));
                             QVERIFY(item != nullptr);
                             item->trigger();
                         },
                     .check =
                         [](Scene& s) {
                             const auto species = s.app.Windows<GeneTangleView>();
                             QCOMPARE(species.size(), std::size_t{1});
                             QCOMPARE(species[0]->Title(), QStringLiteral("commands.qnl"));
                         }});

    cases.push_back({.where = Where::kLog,
                     .id = kCmdPreferences,
                     .menu = {"&Edit", "&Preferences..."},
                     .prepare =
                         [](Scene& s) {
                             // The first line edit of the Preferences dialog is given a new BLAST
                             // address and OK is pressed.
                             s.app.prompts.dialogs << Answer([](QDialog& dialog) {
                                 dialog.findChildren<QLineEdit*>().at(0)->setText(
                                     QStringLiteral("https://blast.example.org/"));
                             });
                         },
                     .check =
                         [](Scene& s) {
                             QCOMPARE(s.app.prompts.asked, QStringList{"Preferences"});
                             // The BLAST server command must then open the new address, which
                             // shows the preference was kept and is used.
                             Browser browser;
                             s.app.Command(kCmdBlastServer);
                             QCOMPARE(
                                 browser.opened,
                                 QList<QUrl>{QUrl(QStringLiteral("https://blast.example.org/"))});
                         }});

    // The web browser gets the address of the preferences.
    const auto browse = [&cases](int id, QStringList menu, QString address) {
        cases.push_back({.where = Where::kLog,
                         .id = id,
                         .menu = std::move(menu),
                         .way = Way::kOther,
                         .use =
                             [id](Scene& s) {
                                 const Browser browser;
                                 s.Frame().Action(id)->trigger();
                                 for (const QUrl& url : browser.opened)
                                     s.seen << url.toString();
                             },
                         .check = [address](Scene& s) { QCOMPARE(s.seen, QStringList{address}); }});
    };
    browse(kCmdBlastServer, {"&Internet", "Kestrin BLAST server..."},
           QString::fromLatin1(Preferences::kDefaultBlastUrl));
    browse(kCmdHelpTopics, {"&Help", "&Help topics..."}, Preferences::DefaultHelpUrl());

    // Importing the test HTML must make one new text window, titled "Imported HTML", that holds a
    // NEXUS file.
    cases.push_back({.where = Where::kLog,
                     .id = kCmdImportBlast,
                     .menu = {"&Internet", "Import BLAST HTML..."},
                     .prepare =
                         [](Scene& s) {
                             s.app.prompts.openFiles
                                 << TestData(QStringLiteral("blastimport/good.html"));
                         },
                     .check =
                         [](Scene& s) {
                             const auto editors = s.app.Windows<CPEditWindow>();
                             QCOMPARE(editors.size(), std::size_t{1});
                             QCOMPARE(editors[0]->Title(), QStringLiteral("Imported HTML"));
                             QVERIFY(editors[0]->Text().startsWith(QStringLiteral("#NEXUS\n")));
                         }});
    cases.push_back(
        {.where = Where::kLog,
         .id = kCmdAbout,
         .menu = {"&Help", "&About Quenlith..."},
         .prepare = SeeNextDialog,
         .check = [](Scene& s) { QCOMPARE(s.seen, QStringList{"AboutDialog About"}); }});

    // The Window menu.
    cases.push_back({.where = Where::kSpecies,
                     .id = kCmdCascade,
                     .menu = {"&Window", "&Cascade"},
                     .way = Way::kKeys,
                     .keys = "Shift+F5",
                     .prepare = Stack,
                     .check = [](Scene& s) {
                         const std::vector<QRect> places = Placed(s.Frame());
                         QCOMPARE(places.size(), std::size_t{4}); // log, species, 2 genes
                         QVERIFY(Cascaded(places));
                     }});
    cases.push_back({.where = Where::kSpecies,
                     .id = kCmdTile,
                     .menu = {"&Window", "&Tile"},
                     .way = Way::kKeys,
                     .keys = "Shift+F4",
                     .prepare = Stack,
                     .check = [](Scene& s) {
                         const std::vector<QRect> places = Placed(s.Frame());
                         QCOMPARE(places.size(), std::size_t{4});
                         QVERIFY(NoTwoOverlap(places));
                     }});
    cases.push_back({.where = Where::kSpecies,
                     .id = kCmdArrangeIcons,
                     .menu = {"&Window", "&Arrange icons"},
                     .prepare =
                         [](Scene& s) {
                             // The gene windows are minimised and moved off their arranged places,
                             // and species is activated, so Arrange icons has work to do.
                             for (GeneReconcileView* gene : s.app.Windows<GeneReconcileView>()) {
                                 gene->parentWidget()->showMinimized();
                                 gene->parentWidget()->move(80, 60);
                             }
                             s.Frame().ActivateWindow(s.species);
                         },
                     .check =
                         [](Scene& s) {
                             // Along the bottom of the area, side by side from the left.
                             const int bottom = s.Frame().MdiArea()->viewport()->height();
                             int x = 0;
                             for (GeneReconcileView* gene : s.app.Windows<GeneReconcileView>()) {
                                 const QRect place = gene->parentWidget()->geometry();
                                 QCOMPARE(place.left(), x);
                                 QCOMPARE(place.bottom() + 1, bottom);
                                 x += place.width();
                             }
                         }});
    cases.push_back(
        {.where = Where::kSpecies,
         .id = kCmdFirstWindow,
         .label = "Window > (window list)",
         .way = Way::kOther,
         .use =
             [](Scene& s) {
                 // The log is the first listed window and, with species active, is not checked.
                 // Choosing it must make it active and then show it checked.
                 QAction* log =
                     ListItem(s.Frame(), QStringLiteral("&Window"), QStringLiteral("&1 Log"));
                 QVERIFY(log != nullptr);
                 QVERIFY(!log->isChecked());
                 log->trigger();
             },
         .check =
             [](Scene& s) {
                 QCOMPARE(s.Frame().ActiveWindow(), &s.app.Log());
                 QVERIFY(ListItem(s.Frame(), QStringLiteral("&Window"), QStringLiteral("&1 Log"))
                             ->isChecked());
             }});
}

/// Opens text windows until there are more windows than the Window menu lists, and makes
/// the log the active one.
void OpenMoreWindowsThanListed(Scene& s) {
    // Each New adds a window. The loop stops once the frame has more windows than the Window menu
    // lists, and then the log is made active again.
    while (s.Frame().AllWindows().size() <= s.Frame().WindowList().size())
        s.app.Command(kCmdNew);
    s.Activate(&s.app.Log());
}

void AddMoreWindowsCases(std::vector<CommandCase>& cases) {
    // With the few windows the list holds there is nothing more to choose.
    cases.push_back({.where = Where::kLog,
                     .id = kCmdMoreWindows,
                     .menu = {"&Window", "&More windows..."},
                     .offered = false,
                     .check = [](Scene& s) {
                         QVERIFY(!s.Frame().Action(kCmdMoreWindows)->isVisible());
                         QVERIFY(s.app.prompts.asked.isEmpty());
                     }});
    cases.push_back({.where = Where::kLog,
                     .id = kCmdMoreWindows,
                     .menu = {"&Window", "&More windows..."},
                     .prepare =
                         [](Scene& s) {
                             // The menu is opened after the windows are added, since the item
                             // becomes visible only when the menu is brought up to date.
                             OpenMoreWindowsThanListed(s);
                             OpenMenu(s.Frame(), QStringLiteral("&Window"));
                             QVERIFY(s.Frame().Action(kCmdMoreWindows)->isVisible());
                             Scene* scene = &s;
                             // The last window, which the list has no room for.
                             s.app.prompts.dialogs << Answer([scene](QDialog& dialog) {
                                 // The dialog lists every window, starts on the active log, and
                                 // the last window is chosen; the check then requires that window
                                 // to be active.
                                 auto* list =
                                     dialog.findChild<QListWidget*>(QStringLiteral("windows"));
                                 QVERIFY(list != nullptr);
                                 const auto windows = scene->Frame().AllWindows();
                                 QCOMPARE(list->count(), static_cast<int>(windows.size()));
                                 QCOMPARE(list->currentRow(), 0); // the log, active
                                 list->setCurrentRow(list->count() - 1);
                             });
                         },
                     .check =
                         [](Scene& s) {
                             QCOMPARE(s.app.prompts.asked, QStringList{"Select Window"});
                             QCOMPARE(s.Frame().ActiveWindow(), s.Frame().AllWindows().back());
                         }});
}

void AddTextCases(std::vector<CommandCase>& cases, Where where) {
    // Only the text window can be edited. In the log, Undo, Cut, Paste, Clear and Replace are
    // disabled, while Copy, Select all, Find and font setting work.
    const bool editable = where == Where::kText;
    const auto selectMiddle = [](Scene& s) {
        // Offsets 2 to 5 of kText are "a b"; in the log the same offsets select whatever the log
        // holds there.
        static_cast<VTextWindow*>(s.active)->SetSelection(2, 5); // "a b"
    };
    AddBothWays(cases, {.where = where,
                        .id = kCmdUndo,
                        .menu = {"&Edit", "&Undo"},
                        .keys = "Ctrl+Z",
                        .offered = editable,
                        .prepare =
                            [](Scene& s) {
                                auto* window = static_cast<VTextWindow*>(s.active);
                                window->SetSelection(0, 0);
                                // Typing goes only into the text window, and only after a
                                // selection of (0, 0) puts the caret at the start. Undo must then
                                // bring back kText in one step, removing all three typed letters.
                                if (window == s.text) QTest::keyClicks(window->Editor(), "xyz");
                            },
                        .check =
                            [where](Scene& s) {
                                const VTextWindow* window = static_cast<VTextWindow*>(s.active);
                                if (where == Where::kText)
                                    QCOMPARE(window->Text(), kText); // the typing was one step
                                else
                                    QVERIFY(window->Text().startsWith(QStringLiteral("Quenlith")));
                            }});
    AddBothWays(cases, {.where = where,
                        .id = kCmdCut,
                        .menu = {"&Edit", "Cu&t\tCtrl+X"},
                        .keys = "Ctrl+X",
                        .offered = editable,
                        .prepare =
                            [selectMiddle](Scene& s) {
                                // The clipboard holds a marker first: in the text window it must
                                // be replaced by the cut "a b", leaving "b  a\n"; in the log it
                                // must still read "before".
                                QApplication::clipboard()->setText(QStringLiteral("before"));
                                selectMiddle(s);
                            },
                        .check =
                            [editable](Scene& s) {
                                const VTextWindow* window = static_cast<VTextWindow*>(s.active);
                                if (editable) {
                                    QCOMPARE(window->Text(), QStringLiteral("b  a\n"));
                                    QCOMPARE(Clipboard(), QStringLiteral("a b"));
                                } else {
                                    QVERIFY(window->Text().startsWith(QStringLiteral("Quenlith")));
                                    QCOMPARE(Clipboard(), QStringLiteral("before"));
                                }
                            }});
    AddBothWays(cases, {.where = where,
                        .id = kCmdCopy,
                        .menu = {"&Edit", "&Copy"},
                        .keys = "Ctrl+C",
                        .prepare =
                            [selectMiddle](Scene& s) {
                                QApplication::clipboard()->clear();
                                selectMiddle(s);
                            },
                        .check =
                            [](Scene& s) {
                                // Copy works in both windows; the clipboard must hold the three
                                // characters at offsets 2 to 4 of the active window's text.
                                QCOMPARE(Clipboard(),
                                         static_cast<VTextWindow*>(s.active)->Text().mid(2, 3));
                            }});
    AddBothWays(cases, {.where = where,
                        .id = kCmdPaste,
                        .menu = {"&Edit", "&Paste\tCtrl+V"},
                        .keys = "Ctrl+V",
                        .offered = editable,
                        .prepare =
                            [](Scene& s) {
                                // The caret is put at the start, so a paste shows up as a prefix.
                                QApplication::clipboard()->setText(QStringLiteral("pasted "));
                                static_cast<VTextWindow*>(s.active)->SetSelection(0, 0);
                            },
                        .check =
                            [editable](Scene& s) {
                                const QString text = static_cast<VTextWindow*>(s.active)->Text();
                                QCOMPARE(text.startsWith(QStringLiteral("pasted ")), editable);
                            }});
    cases.push_back({.where = where,
                     .id = kCmdClear,
                     .menu = {"&Edit", "C&lear"},
                     .offered = editable,
                     .prepare =
                         [selectMiddle](Scene& s) {
                             // Clear removes the selection in the text window, leaving "b  a\n",
                             // but must never touch the clipboard, which must still read "kept" in
                             // both windows.
                             QApplication::clipboard()->setText(QStringLiteral("kept"));
                             selectMiddle(s);
                         },
                     .check =
                         [editable](Scene& s) {
                             const QString text = static_cast<VTextWindow*>(s.active)->Text();
                             if (editable) QCOMPARE(text, QStringLiteral("b  a\n"));
                             QCOMPARE(Clipboard(), QStringLiteral("kept"));
                         }});
    AddBothWays(cases, {.where = where,
                        .id = kCmdSelectAll,
                        .menu = {"&Edit", "Select &all"},
                        .keys = "Ctrl+A",
                        .check = [](Scene& s) {
                            const auto* window = static_cast<VTextWindow*>(s.active);
                            QCOMPARE(window->SelectedText(), window->Text());
                        }});
    cases.push_back(
        {.where = where,
         .id = kCmdFontAndTabs,
         .menu = {"&Edit", "Set font and &tabs..."},
         .prepare =
             [](Scene& s) {
                 // The spin box named "tabs" is set to 3 and OK is pressed; the window's tab width
                 // must then be 3.
                 s.app.prompts.dialogs << Answer([](QDialog& dialog) {
                     dialog.findChild<QSpinBox*>(QStringLiteral("tabs"))->setValue(3);
                 });
             },
         .check = [](Scene& s) { QCOMPARE(static_cast<VTextWindow*>(s.active)->TabWidth(), 3); }});
    AddBothWays(cases, {.where = where,
                        .id = kCmdFind,
                        .menu = {"&Edit", "&Find...\tCtrl+F"},
                        .keys = "Ctrl+F",
                        .check = [](Scene& s) {
                            FindDialog* find = FindOf(s.active);
                            QVERIFY(find != nullptr);
                            QCOMPARE(find->windowTitle(), QStringLiteral("Find"));
                        }});
    AddBothWays(cases, {.where = where,
                        .id = kCmdReplace,
                        .menu = {"&Edit", "&Replace...\tCtrl+="},
                        .keys = "Ctrl+=",
                        .offered = editable,
                        .check = [editable](Scene& s) {
                            FindDialog* find = FindOf(s.active);
                            QCOMPARE(find != nullptr, editable);
                            if (find != nullptr)
                                QCOMPARE(find->windowTitle(), QStringLiteral("Replace"));
                        }});
    // F3 repeats the last search from the caret, without a menu item.
    cases.push_back({.where = where,
                     .id = kCmdFindNext,
                     .label = "F3 (find next)",
                     .way = Way::kKeys,
                     .keys = "F3",
                     .prepare =
                         [](Scene& s) {
                             // The first 'a' is selected and Find opened from it, so the search
                             // text is "a". The dialog is then hidden and the window activated
                             // again, so F3 is pressed into the window.
                             auto* window = static_cast<VTextWindow*>(s.active);
                             const int at =
                                 static_cast<int>(window->Text().indexOf(QLatin1Char('a')));
                             window->SetSelection(at, at + 1);
                             window->OnMenuCommand(kCmdFind); // looks for "a"
                             window->findChild<FindDialog*>()->hide();
                             s.Activate(window);
                         },
                     .check =
                         [](Scene& s) {
                             auto* window = static_cast<VTextWindow*>(s.active);
                             int start = 0;
                             int end = 0;
                             window->GetSelection(start, end);
                             const QString text = window->Text();
                             // F3 must move the selection to the next 'a' after the first one, at
                             // offset 6 in kText, one character long, without showing the dialog
                             // again.
                             QCOMPARE(start, text.indexOf(QLatin1Char('a'), text.indexOf('a') + 1));
                             QCOMPARE(end, start + 1);
                             QVERIFY(FindOf(window) == nullptr);
                         }});
    AddStyleCases(cases, where);
    AddPrintingCases(cases, where);
}

void AddEditorCases(std::vector<CommandCase>& cases) {
    cases.push_back({.where = Where::kText,
                     .id = kCmdEditTree,
                     .menu = {"&Edit", "Edit tree"},
                     .way = Way::kKeys,
                     .keys = "Ctrl+E",
                     .prepare =
                         [](Scene& s) {
                             // The text is prefixed with "tree " and only the description after
                             // it, from offset 5, is selected. The editor must take exactly the
                             // selected tree.
                             s.text->SetText(QStringLiteral("tree ") + kTreeText);
                             s.text->SetSelection(5, 5 + static_cast<int>(kTreeText.size()));
                         },
                     .check =
                         [](Scene& s) {
                             const auto editors = s.app.Windows<CPTreeEditView>();
                             QCOMPARE(editors.size(), std::size_t{1});
                             QCOMPARE(editors[0]->Title(), QStringLiteral("Tree Editor"));
                             QCOMPARE(QString::fromStdString(editors[0]->GetTreeAsText()),
                                      kTreeText);
                         }});
    // Edit tree is disabled in the log even with a selection, and Ctrl+E must open no editor.
    cases.push_back({.where = Where::kLog,
                     .id = kCmdEditTree,
                     .menu = {"&Edit", "Edit tree"},
                     .way = Way::kKeys,
                     .keys = "Ctrl+E",
                     .offered = false,
                     .prepare = [](Scene& s) { s.app.Log().SetSelection(0, 8); },
                     .check = [](Scene& s) { QVERIFY(s.app.Windows<CPTreeEditView>().empty()); }});

    // The tree editor: Undo of the last edit, Copy of the description, no printing.
    cases.push_back({.where = Where::kTreeEditor,
                     .id = kCmdUndo,
                     .menu = {"&Edit", "&Undo collapse branch"},
                     .way = Way::kKeys,
                     .keys = "Ctrl+Z",
                     .prepare =
                         [](Scene& s) {
                             // Collapsing the edge above c and d gives a known edit to undo. After
                             // undo the same item reads Redo, so the command toggles between the
                             // two.
                             s.treeEditor->SelectTool(ToolKind::CollapseBranch);
                             Click(*s.treeEditor, EdgePoint(*s.treeEditor, {"c", "d"}));
                             QCOMPARE(QString::fromStdString(s.treeEditor->GetTreeAsText()),
                                      QStringLiteral("((a,b),c,d);"));
                         },
                     .check =
                         [](Scene& s) {
                             QCOMPARE(QString::fromStdString(s.treeEditor->GetTreeAsText()),
                                      kTreeText);
                             OpenMenu(s.Frame(), QStringLiteral("&Edit"));
                             QCOMPARE(s.Frame().Action(kCmdUndo)->text(),
                                      QStringLiteral("&Redo collapse branch"));
                         }});
    cases.push_back({.where = Where::kTreeEditor,
                     .id = kCmdCopy,
                     .menu = {"&Edit", "&Copy"},
                     .way = Way::kKeys,
                     .keys = "Ctrl+C",
                     .prepare = [](Scene&) { QApplication::clipboard()->clear(); },
                     .check = [](Scene&) { QCOMPARE(Clipboard(), kTreeText); }});
    // Printing and print preview are disabled in the tree editor: nothing is asked, no PDF is
    // written and no dialog shows.
    cases.push_back({.where = Where::kTreeEditor,
                     .id = kCmdPrint,
                     .menu = {"&File", "&Print..."},
                     .way = Way::kKeys,
                     .keys = "Ctrl+P",
                     .offered = false,
                     .prepare = [](Scene& s) { s.app.prompts.printTo = s.File("printed.pdf"); },
                     .check =
                         [](Scene& s) {
                             QVERIFY(s.app.prompts.asked.isEmpty());
                             QVERIFY(!QFile::exists(s.File("printed.pdf")));
                         }});
    cases.push_back({.where = Where::kTreeEditor,
                     .id = kCmdPrintPreview,
                     .menu = {"&File", "Print pre&view"},
                     .offered = false,
                     .prepare = SeeNextDialog,
                     .check = [](Scene& s) { QVERIFY(s.seen.isEmpty()); }});
    // Style, zoom and Save as graphic are added here because AddPrintingCases is not used for the
    // tree editor.
    AddStyleCases(cases, Where::kTreeEditor);
    AddZoomCases(cases, Where::kTreeEditor);
    cases.push_back(
        {.where = Where::kTreeEditor,
         .id = kCmdSaveAsGraphic,
         .menu = {"&File", "Save as &graphic..."},
         .prepare = [](Scene& s) { s.app.prompts.saveFiles << s.File("picture.svg"); },
         .check = [](Scene& s) { QVERIFY(FileBytes(s.File("picture.svg")).contains("<svg")); }});
}

/// The cost of the current species tree under the project's criterion: the figure of the
/// cost line that the criterion counts (d+l, d or dc).
void CriterionCase(std::vector<CommandCase>& cases, int id, QString item, Criterion criterion,
                   QString logName, int figure) {
    // The prepare step first switches to another criterion, deep coalescences or, for that case,
    // duplications only, so the command makes a change. The check requires that only the chosen
    // item of the three is checked, that the project and the window's search options both hold the
    // criterion, that the log ends with the notice, and that the current host tree's cost equals
    // the figure at the given index of the window's status line.
    cases.push_back(
        {.where = Where::kSpecies,
         .id = id,
         .menu = {"&Analysis", std::move(item)},
         .prepare =
             [id](Scene& s) {
                 // From another criterion than the one chosen.
                 s.species->OnMenuCommand(id == kCmdDeepCoalescences ? kCmdDuplicationsOnly
                                                                     : kCmdDeepCoalescences);
             },
         .check =
             [id, criterion, logName, figure](Scene& s) {
                 OpenMenu(s.Frame(), QStringLiteral("&Analysis"));
                 for (int other :
                      {kCmdDuplicationsAndLosses, kCmdDuplicationsOnly, kCmdDeepCoalescences})
                     QCOMPARE(s.Frame().Action(other)->isChecked(), other == id);
                 QCOMPARE(s.Project().GetOptimalityCriterion(), criterion);
                 QCOMPARE(s.species->SearchOptions().criterion, criterion);
                 QVERIFY(s.LogText().endsWith("\n* Optimality criterion set to " + logName + "\n"));
                 Tree tree;
                 // GetIthTree must return 0 to have filled tree with the current host tree.
                 QCOMPARE(s.Project().GetHostProfile()->GetIthTree(s.Project().GetHostTree(), tree),
                          0);
                 QCOMPARE(s.Project().CostOfHostTree(tree),
                          Figures(s.species->StatusText())[figure]);
             }});
}

void AddSpeciesTreeCases(std::vector<CommandCase>& cases) {
    CriterionCase(cases, kCmdDuplicationsAndLosses, "Duplications and losses", duplication,
                  "duplications and losses", 0);
    CriterionCase(cases, kCmdDuplicationsOnly, "Duplications only", duplication_only,
                  "duplications only", 1);
    CriterionCase(cases, kCmdDeepCoalescences, "Deep coalescences", deep_coalescence,
                  "deep coalescence", 3);

    cases.push_back({.where = Where::kSpecies,
                     .id = kCmdSpeciesTreeFit,
                     .menu = {"&Analysis", "&Species tree fit..."},
                     .check = [](Scene& s) {
                         const auto charts = s.app.Windows<HistogramView>();
                         QCOMPARE(charts.size(), std::size_t{1});
                         QCOMPARE(charts[0]->Title(), QStringLiteral("Chart"));
                         // The count of 2 is one cost for each of the project's two species trees.
                         QCOMPARE(charts[0]->GetHistogram()->GetN(), 2); // a cost a species tree
                     }});
    cases.push_back(
        {.where = Where::kSpecies,
         .id = kCmdRandomSpeciesTrees,
         .menu = {"&Analysis", "&Random species trees..."},
         .prepare =
             [](Scene& s) {
                 // The "trees" field asks for 5 random trees, so the new chart must hold 5 costs
                 // and the log must say so.
                 s.app.prompts.dialogs << Answer([](QDialog& dialog) {
                     dialog.findChild<QLineEdit*>(QStringLiteral("trees"))->setText("5");
                 });
             },
         .check =
             [](Scene& s) {
                 const auto charts = s.app.Windows<HistogramView>();
                 QCOMPARE(charts.size(), std::size_t{1});
                 QCOMPARE(charts[0]->Title(), QStringLiteral("Chart 1"));
                 QCOMPARE(charts[0]->GetHistogram()->GetN(), 5);
                 QVERIFY(s.LogText().contains(
                     QStringLiteral("Current gene tree(s) mapped on to 5 random trees.")));
             }});
    cases.push_back(
        {.where = Where::kSpecies,
         .id = kCmdHeuristicSearch,
         .menu = {"&Analysis", "&Heuristic &search..."},
         .prepare =
             [](Scene& s) {
                 // The message box is answered yes to replacing the trees in memory. The first
                 // dialog is set to start from the current tree, and the second is accepted as it
                 // stands; both titles must have been asked, in that order.
                 s.app.boxes.answers = {kAnswerYes}; // the trees in memory are replaced
                 s.app.prompts.dialogs << Answer([](QDialog& dialog) {
                     dialog.findChild<QRadioButton*>(QStringLiteral("currentTree"))->click();
                 });
                 s.app.prompts.dialogs << [](QDialog&) { return int(QDialog::Accepted); };
             },
         .check =
             [](Scene& s) {
                 QCOMPARE(s.app.prompts.asked,
                          (QStringList{"Heuristic search", "Heuristic Search"}));
                 QVERIFY(s.species->HostTreeList()->itemText(0).startsWith(
                     QStringLiteral("Species_tree_1")));
                 QVERIFY(s.ProjectDocument()->IsModified());
             }});
    // The command is sent directly and must change nothing: the log equals the text saved in
    // prepare, nothing is asked, no box is shown and species stays active.
    cases.push_back({.where = Where::kSpecies,
                     .id = kCmdSearchReserved,
                     .label = "command 33 (no menu item)",
                     .way = Way::kNone,
                     .prepare = [](Scene& s) { s.seen << s.LogText(); },
                     .check =
                         [](Scene& s) {
                             QCOMPARE(s.LogText(), s.seen.at(0));
                             QVERIFY(s.app.prompts.asked.isEmpty());
                             QVERIFY(s.app.boxes.shown.empty());
                             QCOMPARE(s.Frame().ActiveWindow(), s.species);
                         }});
    cases.push_back({.where = Where::kSpecies,
                     .id = kCmdSaveSpeciesTrees,
                     .menu = {"&Analysis", "&Save species trees..."},
                     .prepare = [](Scene& s) { s.app.prompts.saveFiles << s.File("species.tre"); },
                     .check =
                         [](Scene& s) {
                             const QByteArray trees = FileBytes(s.File("species.tre"));
                             QVERIFY(trees.startsWith("#NEXUS"));
                             // The saved file must hold both species trees.
                             QCOMPARE(trees.count("TREE "), 2);
                         }});
    cases.push_back(
        {.where = Where::kSpecies,
         .id = kCmdIncludeExclude,
         .menu = {"&Gene", "&Include/Exclude..."},
         .prepare =
             [](Scene& s) {
                 s.app.prompts.dialogs << Answer([](QDialog& dialog) {
                     // Double-clicking the first included gene excludes it. Block 0 must then be
                     // inactive and block 1 active, and the species status figures must equal
                     // those of the remaining gene.
                     auto* included = dialog.findChild<QListWidget*>(QStringLiteral("included"));
                     emit included->itemDoubleClicked(included->item(0));
                 });
             },
         .check =
             [](Scene& s) {
                 QCOMPARE(s.Project().GetIthBlock(0)->IsActive(), 0);
                 QCOMPARE(s.Project().GetIthBlock(1)->IsActive(), 1);
                 // The cost line is that of the one block left.
                 GeneReconcileView* beta = s.app.Windows<GeneReconcileView>().at(1);
                 QCOMPARE(Figures(s.species->StatusText()), Figures(beta->StatusText()));
             }});
    cases.push_back({.where = Where::kGene,
                     .id = kCmdIncludeExclude,
                     .menu = {"&Gene", "&Include/Exclude..."},
                     .offered = false,
                     .check = [](Scene& s) { QVERIFY(s.app.prompts.asked.isEmpty()); }});

    // Reports go to the log, which comes to the front.
    const auto report = [&cases](int id, QString item, QString heading) {
        cases.push_back({.where = Where::kSpecies,
                         .id = id,
                         .menu = {"&Analysis", std::move(item)},
                         .check = [heading](Scene& s) {
                             QVERIFY(s.LogText().contains(heading));
                             QCOMPARE(s.Frame().ActiveWindow(), &s.app.Log());
                         }});
    };
    report(kCmdShowSpeciesTreeCosts, "Show species tree costs",
           "Show Species Tree Costs\n  Gene: Alpha globin\n  Tree: alpha_1\n");
    report(kCmdShowGeneTreeCosts, "Show gene tree costs", "The current species tree is: apes\n");
    report(kCmdShowConstraint, "Show constraint", "Constraint tree");

    cases.push_back({.where = Where::kSpecies,
                     .id = kCmdPrintSpeciesTrees,
                     .menu = {"&Analysis", "Print species trees..."},
                     .check = [](Scene& s) {
                         // The print dialog must lay out one page for each of the two species
                         // trees. It is closed and settled so it does not outlive the case.
                         auto* dialog = s.Frame().findChild<VPrintTreeDialog*>();
                         QVERIFY(dialog != nullptr);
                         QVERIFY(dialog->isVisible());
                         QCOMPARE(dialog->NumberOfPages(), 2); // a species tree a page
                         dialog->close();
                         Settle();
                     }});
    cases.push_back({.where = Where::kSpecies,
                     .id = kCmdEditConstraint,
                     .menu = {"&Analysis", "Edit constraint..."},
                     .check = [](Scene& s) {
                         const auto editors = s.app.Windows<CPTreeEditView>();
                         QCOMPARE(editors.size(), std::size_t{1});
                         QCOMPARE(editors[0]->Title(), QStringLiteral("Constraint"));
                         QCOMPARE(QString::fromStdString(editors[0]->GetTreeAsText()),
                                  QStringLiteral("((Homo_sapiens,Pan_troglodytes),"
                                                 "Gorilla_gorilla,Pongo_abelii);"));
                     }});

    // The tool bar's lists, chosen with the arrow key.
    cases.push_back({.where = Where::kSpecies,
                     .id = kCmdAssociateTreeList,
                     .label = "Associate tree list",
                     .way = Way::kOther,
                     .prepare = [](Scene& s) { s.seen << s.gene->StatusText(); },
                     .use =
                         [](Scene& s) {
                             QCOMPARE(ItemsOf(s.species->AssociateTreeList()),
                                      QStringLiteral("alpha_1|alpha_2"));
                             // Down arrow in the combo box picks the second associate tree, number
                             // 1 counting from 0. The gene status text must then differ from the
                             // text saved before.
                             QTest::keyClick(s.species->AssociateTreeList(), Qt::Key_Down);
                         },
                     .check =
                         [](Scene& s) {
                             QCOMPARE(s.gene->Block()->GetCurrentTreeNumber(), 1);
                             QVERIFY(s.gene->StatusText() != s.seen.at(0));
                         }});
    cases.push_back({.where = Where::kSpecies,
                     .id = kCmdHostTreeList,
                     .label = "Host tree list",
                     .way = Way::kOther,
                     .prepare = [](Scene& s) { s.seen << s.species->StatusText(); },
                     .use =
                         [](Scene& s) {
                             QCOMPARE(ItemsOf(s.species->HostTreeList()),
                                      QStringLiteral("apes|human_gorilla"));
                             // The same way, Down in the host tree list picks the second species
                             // tree and must change the species status line.
                             QTest::keyClick(s.species->HostTreeList(), Qt::Key_Down);
                         },
                     .check =
                         [](Scene& s) {
                             QCOMPARE(s.Project().GetHostTree(), 1);
                             QVERIFY(s.species->StatusText() != s.seen.at(0));
                         }});
    // The first species tree carries support values, drawn at first; the item hides them.
    cases.push_back({.where = Where::kSpecies,
                     .id = kCmdShowInternalLabels,
                     .menu = {"&Style", "Show &internal labels"},
                     .prepare =
                         [](Scene& s) {
                             // The first species tree starts with its labels shown and the item
                             // checked; the command must hide them and clear the check.
                             QVERIFY(s.species->ShowsInternalLabels());
                             OpenMenu(s.Frame(), QStringLiteral("&Style"));
                             QVERIFY(s.Frame().Action(kCmdShowInternalLabels)->isChecked());
                         },
                     .check =
                         [](Scene& s) {
                             QVERIFY(!s.species->ShowsInternalLabels());
                             OpenMenu(s.Frame(), QStringLiteral("&Style"));
                             QVERIFY(!s.Frame().Action(kCmdShowInternalLabels)->isChecked());
                         }});
    AddStyleCases(cases, Where::kSpecies);
    AddZoomCases(cases, Where::kSpecies);
    AddPrintingCases(cases, Where::kSpecies);
}

void AddGeneTreeCases(std::vector<CommandCase>& cases) {
    cases.push_back({.where = Where::kGene,
                     .id = kCmdTreeOrder,
                     .menu = {"&Gene", "Tree &Order..."},
                     .way = Way::kKeys,
                     .keys = "Ctrl+T",
                     .prepare = [](Scene& s) { s.app.prompts.choices << int(Ladder_Right); },
                     .check =
                         [](Scene& s) {
                             QCOMPARE(s.app.prompts.asked, QStringList{"Tree Order"});
                             QCOMPARE(s.gene->Block()->GetLadderType(), Ladder_Right);
                         }});
    cases.push_back({.where = Where::kSpecies,
                     .id = kCmdTreeOrder,
                     .menu = {"&Gene", "Tree &Order..."},
                     .way = Way::kKeys,
                     .keys = "Ctrl+T",
                     .offered = false,
                     .check = [](Scene& s) { QVERIFY(s.app.prompts.asked.isEmpty()); }});
    cases.push_back({.where = Where::kGene,
                     .id = kCmdRenameGene,
                     .menu = {"&Gene", "&Rename..."},
                     .prepare =
                         [](Scene& s) {
                             // The "title" field is set to a new name; the window, the block and
                             // the document's modified mark must all follow.
                             s.app.prompts.dialogs << Answer([](QDialog& dialog) {
                                 dialog.findChild<QLineEdit*>(QStringLiteral("title"))
                                     ->setText(QStringLiteral("Globin A"));
                             });
                         },
                     .check =
                         [](Scene& s) {
                             QCOMPARE(s.gene->Title(), QStringLiteral("Globin A"));
                             QCOMPARE(s.gene->Block()->GetTitle(), std::string("Globin A"));
                             QVERIFY(s.ProjectDocument()->IsModified());
                         }});

    // The tool bar's buttons, clicked.
    const auto click = [](GeneReconcileView* gene, QAction* button) {
        QTest::mouseClick(gene->ToolBar()->widgetForAction(button), Qt::LeftButton);
    };
    cases.push_back({.where = Where::kGene,
                     .id = kCmdToggleTreeView,
                     .label = "Toggle tree view button",
                     .way = Way::kOther,
                     .use = [click](Scene& s) { click(s.gene, s.gene->ToggleButton()); },
                     .check =
                         [](Scene& s) {
                             // After the toggle, the gene window must show the plain gene tree,
                             // the button must be unchecked, and the labels button must become
                             // enabled.
                             QVERIFY(!s.gene->ShowsReconciled());
                             QVERIFY(!s.gene->ToggleButton()->isChecked());
                             QVERIFY(s.gene->LabelsButton()->isEnabled()); // alpha_1 has labels
                         }});
    cases.push_back({.where = Where::kGene,
                     .id = kCmdShowInternalLabels,
                     .label = "Show internal labels button",
                     .way = Way::kOther,
                     .prepare =
                         [click](Scene& s) {
                             // The labels button is disabled in the reconciled view, so the view
                             // is toggled first; clicking the button must then check it and leave
                             // the plain view showing.
                             QVERIFY(!s.gene->LabelsButton()->isEnabled());
                             click(s.gene, s.gene->ToggleButton());
                             QVERIFY(!s.gene->LabelsButton()->isChecked());
                         },
                     .use = [click](Scene& s) { click(s.gene, s.gene->LabelsButton()); },
                     .check =
                         [](Scene& s) {
                             QVERIFY(s.gene->LabelsButton()->isChecked());
                             QVERIFY(!s.gene->ShowsReconciled());
                         }});
    cases.push_back({.where = Where::kGene,
                     .id = kCmdFamilySpeciesOnly,
                     .label = "Species of this family only button",
                     .way = Way::kOther,
                     .use = [click](Scene& s) { click(s.gene, s.gene->FamilyOnlyButton()); },
                     .check =
                         [](Scene& s) {
                             QVERIFY(s.gene->ShowsFamilySpeciesOnly());
                             QVERIFY(s.gene->FamilyOnlyButton()->isChecked());
                             QVERIFY(s.gene->ShowsReconciled());
                         }});
    AddStyleCases(cases, Where::kGene);
    AddZoomCases(cases, Where::kGene);
    AddPrintingCases(cases, Where::kGene);
}

// Gathers every case. The chart adds only style, zoom and printing cases here; its Close and Save
// as text cases come with the frame's.
std::vector<CommandCase> Cases() {
    std::vector<CommandCase> cases;
    AddFrameCases(cases);
    AddMoreWindowsCases(cases);
    AddTextCases(cases, Where::kText);
    AddTextCases(cases, Where::kLog);
    AddEditorCases(cases);
    AddSpeciesTreeCases(cases);
    AddGeneTreeCases(cases);
    AddStyleCases(cases, Where::kChart);
    AddZoomCases(cases, Where::kChart);
    AddPrintingCases(cases, Where::kChart);
    return cases;
}

/// The commands a window owns, from its table and those of the classes it derives from.
template <typename Window> void AddOwned(std::set<int>& ids) {
    // Collects the command number of each row in the window class's own table.
    for (const auto& row : Window::Commands().Rows())
        ids.insert(row.first);
}

// A window owns the commands of its class and of the view or text class it derives from; the log
// owns only those of a text window.
std::set<int> OwnedCommands(Where where) {
    std::set<int> ids;
    switch (where) {
    case Where::kLog:
        AddOwned<VTextWindow>(ids);
        break;
    case Where::kText:
        AddOwned<VTextWindow>(ids);
        AddOwned<CPEditWindow>(ids);
        break;
    case Where::kSpecies:
        AddOwned<VViewWindow>(ids);
        AddOwned<GeneTangleView>(ids);
        break;
    case Where::kGene:
        AddOwned<VViewWindow>(ids);
        AddOwned<GeneReconcileView>(ids);
        break;
    case Where::kChart:
        AddOwned<VViewWindow>(ids);
        break;
    case Where::kTreeEditor:
        AddOwned<VViewWindow>(ids);
        AddOwned<CPTreeEditView>(ids);
        break;
    }
    return ids;
}

} // namespace

// Lets QTest store CommandCase in a data column and QFETCH read it back.
Q_DECLARE_METATYPE(CommandCase)

class WindowCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void everyCommandDoesWhatItSays_data() {
        QTest::addColumn<CommandCase>("command");
        std::map<QString, int> repeats;
        for (const CommandCase& c : Cases()) {
            // A row is named by window and menu path, or by label when there is no menu item.
            // Keyed cases with an item get " (keys)", and a repeated name gets a count, so the two
            // log "&Window > &More windows..." cases become the plain name and "#2".
            QString name =
                QStringLiteral("%1: %2").arg(QString::fromLatin1(NameOf(c.where)),
                                             c.menu.isEmpty() ? c.label : c.menu.join(" > "));
            if (c.way == Way::kKeys && !c.menu.isEmpty()) name += QStringLiteral(" (keys)");
            if (const int n = ++repeats[name]; n > 1) name += QStringLiteral(" #%1").arg(n);
            QTest::newRow(qPrintable(name)) << c;
        }
    }

    void everyCommandDoesWhatItSays() {
        QFETCH(CommandCase, command);
        // A QVERIFY that fails inside the scene, a prepare step or Run only leaves that helper, so
        // the test stops here instead of going on in a broken state.
        Scene scene(command.where);
        if (QTest::currentTestFailed()) return;
        if (command.prepare) command.prepare(scene);
        if (QTest::currentTestFailed()) return;
        // Prompts raised while preparing, such as opening the project for the recent file case,
        // are forgotten so that only the command's own prompts are compared.
        scene.app.prompts.asked.clear();
        Run(scene, command);
        if (QTest::currentTestFailed()) return;
        command.check(scene);
    }

    // Each window's table and the cases above say the same: a command a window owns is
    // run in that window, and a frame command in some window that leaves it to the frame.
    void everyCommandOfEveryWindowHasACase() {
        // Records, for each window, the commands its cases give.
        std::map<Where, std::set<int>> run;
        for (const CommandCase& c : Cases())
            run[c.where].insert(c.id);
        for (Where where : {Where::kLog, Where::kText, Where::kSpecies, Where::kGene, Where::kChart,
                            Where::kTreeEditor}) {
            // Each command a window owns must have a case in that window.
            for (int id : OwnedCommands(where)) {
                QVERIFY2(run[where].count(id) == 1,
                         qPrintable(QStringLiteral("%1 in the %2 window")
                                        .arg(id)
                                        .arg(QString::fromLatin1(NameOf(where)))));
            }
        }
        // Each frame command must be given in some window that does not own it, so that the frame
        // handles the command and not a window.
        for (const auto& row : MyFrame::Commands().Rows()) {
            bool ran = false;
            for (const auto& [where, ids] : run)
                ran = ran ||
                      (ids.count(row.first) == 1 && OwnedCommands(where).count(row.first) == 0);
            QVERIFY2(ran, qPrintable(QStringLiteral("%1 of the frame").arg(row.first)));
        }
    }
};

// Makes a new test object, owned by the caller through the unique_ptr.
std::unique_ptr<QObject> MakeWindowCommandsTest() {
    return std::make_unique<WindowCommandsTest>();
}

#include "WindowCommandsTest.moc"
