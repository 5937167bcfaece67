// Start-up, the layout of the client area, and closing.

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "service/cGlobError.h"
#include "service/cRuroRAR.h"
#include "service/Settings.h"
#include "forms/main/frmQuillet.h"
#include "forms/main/MarkPanes.h"
#include "toolkit/Grid.h"
#include "toolkit/QtStrings.h"
#include "toolkit/RichEditor.h"
#include "toolkit/twips.h"

namespace {

// Sizes in twips.
constexpr int kDesignWidth = 7605;
// The height of the window first shown when no position has been saved, used with kDesignWidth and
// centred on the primary screen.
constexpr int kDesignHeight = 5760;
constexpr int kToolbarHeight = 420;
constexpr int kBottomMargin = 60;
constexpr int kSelectorColumn = 250;
constexpr int kNameColumn = 2500;
// The outer frame is never left smaller than these sizes; Form_Resize enlarges it.
constexpr int kMinOuterWidth = 3000;
constexpr int kMinOuterHeight = 1000;

// The corners are converted, not the width, so two rectangles that share an edge in twips also
// share it in pixels after rounding.
QRect toPixels(const QRect& t) {
    const int x = twips::toPixelsX(t.x()), y = twips::toPixelsY(t.y());
    return QRect(x, y, twips::toPixelsX(t.x() + t.width()) - x, twips::toPixelsY(t.y() + t.height()) - y);
}

QRect toTwips(const QRect& p) {
    const int x = twips::fromPixelsX(p.x()), y = twips::fromPixelsY(p.y());
    return QRect(x, y, twips::fromPixelsX(p.x() + p.width()) - x, twips::fromPixelsY(p.y() + p.height()) - y);
}

// Unlike toTwips, the width and height are converted as they are, since a frame's size is measured
// from its own corner.
QRect outerTwips(const QRect& frame) {
    return QRect(twips::fromPixelsX(frame.x()), twips::fromPixelsY(frame.y()), twips::fromPixelsX(frame.width()),
                 twips::fromPixelsY(frame.height()));
}

}  // namespace

// The controls must exist before the actions, toolbar and menus that refer to them, and Form_Load
// runs last, on a complete window.
frmQuillet::frmQuillet(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Quillet"));
    createControls();
    m_actions = std::make_unique<MainActions>(this);
    setupToolbar();
    setupMenus();
    setupPopupMenus();
    connectSignals();
    Form_Load();
}

frmQuillet::~frmQuillet() = default;

// The toolbar above the splitters; the in-place editors and the cover over the editor
// lie loose above them.
void frmQuillet::createControls() {
    m_client = new QWidget(this);
    setCentralWidget(m_client);
    tlbTools = new QToolBar(m_client);
    tlbTools->setFixedHeight(twips::toPixelsY(kToolbarHeight));
    createSplitters();
    // The column holds only the toolbar and the documents splitter; the in-place boxes and the
    // cover are placed by hand with place().
    auto* column = new QVBoxLayout(m_client);
    column->setContentsMargins(0, 0, 0, twips::toPixelsY(kBottomMargin));
    column->setSpacing(0);
    column->addWidget(tlbTools);
    column->addWidget(m_documentsSplitter);
    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSizeF(8.5);
    txtDoc->setFont(font);
    // The editor starts disabled.
    txtDoc->setEnabled(false);
    // Each pointer member is filled through its address, so one loop makes both frameless, hidden
    // boxes on the client area.
    for (auto** box : {&txtEditBookmark, &txtEditDoc}) {
        *box = new QLineEdit(m_client);
        (*box)->setFrame(false);
        (*box)->hide();
    }
    txtEditBookmark->setObjectName(QStringLiteral("captionEditor"));
    txtEditDoc->setObjectName(QStringLiteral("documentNameEditor"));
    pctText = new QWidget(m_client);
    pctText->setObjectName(QStringLiteral("editorCover"));
    // The cover fills itself with the window colour, so it hides the editor beneath it when shown.
    pctText->setAutoFillBackground(true);
    pctText->setBackgroundRole(QPalette::Window);
    pctText->hide();
}

void frmQuillet::Form_Load() {
    restoreFormPosition();
    // The layouts are activated before pane sizes are seeded and grid columns set, so that widths
    // such as WidthTwips are those of the real layout.
    layout()->activate();
    m_client->layout()->activate();
    seedPaneSizes();
    setUpGrids();
    connectSplitterSignals();
    Form_Resize();
    updateActions();
    ShowRecentFiles();
    m_helpFile = QCoreApplication::applicationDirPath() + QStringLiteral("/quillet.hlp");
}

void frmQuillet::restoreFormPosition() {
    const QString left = GetSetting("FormPosition", "Left", QString());
    const QString top = GetSetting("FormPosition", "Top", QString());
    const QString width = GetSetting("FormPosition", "Width", QString());
    const QString height = GetSetting("FormPosition", "Height", QString());
    // Only Left is tested: with no stored position the window takes the design size centred on the
    // primary screen, so for a 1920-pixel-wide screen x is (1920 minus the width in pixels)
    // divided by 2.
    if (left.isEmpty()) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QSize size(twips::toPixelsX(kDesignWidth), twips::toPixelsY(kDesignHeight));
        m_storedOuter = QRect(QPoint(screen.x() + (screen.width() - size.width()) / 2,
                                     screen.y() + (screen.height() - size.height()) / 2),
                              size);
    } else {
        m_storedOuter = QRect(twips::toPixelsX(leadingNumber(left)), twips::toPixelsY(leadingNumber(top)),
                              twips::toPixelsX(leadingNumber(width)), twips::toPixelsY(leadingNumber(height)));
    }
    // The sizes are those of the outer frame; the frame's own size is taken off once the
    // window is shown and its frame is known.
    m_geometryPending = true;
    // For now the client area takes the whole outer size; fitStoredOuterSize shrinks it by the
    // frame later.
    move(m_storedOuter.topLeft());
    resize(m_storedOuter.size());
}

void frmQuillet::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    fitStoredOuterSize();
}

void frmQuillet::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    fitStoredOuterSize();
}

// The window manager may give the window its frame only after it is shown; the stored
// outer size is matched once the frame is known.
void frmQuillet::fitStoredOuterSize() {
    // Each show or move calls this, but it acts once: while the frame measures zero nothing
    // happens and the flag stays set. Example: stored outer 800 by 600 with a frame adding 16 by
    // 39 gives a client size of 784 by 561.
    if (!m_geometryPending || !isVisible()) return;
    const QSize frame = frameGeometry().size() - size();
    if (frame.width() == 0 && frame.height() == 0) return;
    m_geometryPending = false;
    resize(m_storedOuter.size() - frame);
}

void frmQuillet::setUpGrids() {
    grdBookmarks->setCols(3);
    grdBookmarks->setRows(1);
    grdBookmarks->setColWidth(0, kSelectorColumn);
    grdBookmarks->setColWidth(1, grdBookmarks->WidthTwips() - 300);
    // Column 2 has width 0, so it stays hidden; column 0 is the narrow selector column for the row
    // marker.
    grdBookmarks->setColWidth(2, 0);
    grdBookmarks->setTextMatrix(0, 1, QStringLiteral("Bookmarks"));

    grdLinks->setCols(6);
    grdLinks->setRows(1);
    grdLinks->setColWidth(0, kSelectorColumn);
    grdLinks->setColWidth(1, grdLinks->WidthTwips() - 300);
    // Columns 2 to 5 of the links grid are hidden in the same way.
    for (int c = 2; c <= 5; ++c) grdLinks->setColWidth(c, 0);
    grdLinks->setTextMatrix(0, 1, QStringLiteral("Links"));
    // MarkPanes is made only after both grids have their columns, and works on these grids, the
    // editor and m_marks.
    m_markPanes = std::make_unique<MarkPanes>(*grdBookmarks, *grdLinks, *txtDoc, m_marks);

    grdFiles->setCols(3);
    grdFiles->setRows(1);
    grdFiles->setColWidth(0, kSelectorColumn);
    grdFiles->setColWidth(1, kNameColumn);
    // No horizontal scroll bar comes to slide the row marker out of view.
    grdFiles->fillWithLastColumn();
    grdFiles->setTextMatrix(0, 1, QStringLiteral("Documents"));
    grdFiles->setTextMatrix(0, 2, QStringLiteral("Files"));
}

void frmQuillet::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void frmQuillet::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) Form_Resize();
}

void frmQuillet::Form_Resize() {
    // Resize events can arrive before the grids exist; grdFiles stands for all of them.
    if (isMinimized() || !grdFiles) return;
    // The in-place boxes are placed at fixed positions over grid cells, so any open edit is
    // written back before the layout can move the cells.
    CommitBookmarkEdit();
    CommitDocEdit();
    const QRect outer = outerTwips(frameGeometry());
    if (outer.height() < kMinOuterHeight || outer.width() < kMinOuterWidth) {
        const QSize frame = frameGeometry().size() - size();
        // The frame's own size is taken off, since resize sets the client size while the minimum
        // is of the outer size.
        resize(twips::toPixelsX(std::max(outer.width(), kMinOuterWidth)) - frame.width(),
               twips::toPixelsY(std::max(outer.height(), kMinOuterHeight)) - frame.height());
    }
}

void frmQuillet::closeEvent(QCloseEvent* event) {
    // A close that exitProgram started has already asked about saving; any other close asks here
    // and is refused if the user declines.
    if (!m_closingByProgram && !AskSaveChanges()) {
        event->ignore();
        return;
    }
    saveFormPosition();
    event->accept();
}

void frmQuillet::exitProgram() {
    if (!AskSaveChanges()) return;
    m_closingByProgram = true;
    // The flag stays set only during close(), so that closeEvent does not ask a second time.
    close();
    m_closingByProgram = false;
}

void frmQuillet::saveFormPosition() {
    // Minimized, maximized or full-screen geometry is not saved, so the last stored position is
    // kept.
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QRect outer = outerTwips(frameGeometry());
    // The outer frame is stored in twips, as restoreFormPosition reads it.
    SaveSetting("FormPosition", "Top", QString::number(outer.y()));
    SaveSetting("FormPosition", "Left", QString::number(outer.x()));
    SaveSetting("FormPosition", "Width", QString::number(outer.width()));
    SaveSetting("FormPosition", "Height", QString::number(outer.height()));
}

void frmQuillet::place(QWidget* control, const QRect& twipsRect) { control->setGeometry(toPixels(twipsRect)); }

QRect frmQuillet::twipsGeometry(const QWidget* control) const {
    // The position is taken relative to the client area, the same frame that place() uses.
    return toTwips(QRect(control->mapTo(m_client, QPoint(0, 0)), control->size()));
}
int frmQuillet::leftColumnWidth() const { return twipsGeometry(grdBookmarks).width(); }
int frmQuillet::bookmarkPaneHeight() const { return twipsGeometry(grdBookmarks).height(); }
int frmQuillet::documentsPaneHeight() const { return twipsGeometry(grdFiles).height(); }
int frmQuillet::clientHeight() const { return twips::fromPixelsY(m_client->height()); }
