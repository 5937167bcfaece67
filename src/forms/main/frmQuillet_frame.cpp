// Start-up, the layout rule of the panes, and closing.

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QToolBar>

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
constexpr int kDesignHeight = 5760;
constexpr int kToolbarHeight = 420;
constexpr int kBarThickness = 60;
constexpr int kLeftColumnWidth = 1755;
constexpr int kDocumentsPaneHeight = 1365;
constexpr int kSelectorColumn = 250;
constexpr int kNameColumn = 2500;
constexpr int kMinOuterWidth = 3000;
constexpr int kMinOuterHeight = 1000;

QRect toPixels(const QRect& t) {
    const int x = twips::toPixelsX(t.x()), y = twips::toPixelsY(t.y());
    return QRect(x, y, twips::toPixelsX(t.x() + t.width()) - x, twips::toPixelsY(t.y() + t.height()) - y);
}

QRect outerTwips(const QRect& frame) {
    return QRect(twips::fromPixelsX(frame.x()), twips::fromPixelsY(frame.y()), twips::fromPixelsX(frame.width()),
                 twips::fromPixelsY(frame.height()));
}

}  // namespace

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

void frmQuillet::createControls() {
    m_client = new QWidget(this);
    setCentralWidget(m_client);
    tlbTools = new QToolBar(m_client);
    grdBookmarks = new Grid(m_client);
    grdLinks = new Grid(m_client);
    grdFiles = new Grid(m_client);
    txtDoc = new RichEditor(m_client);
    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSizeF(8.5);
    txtDoc->setFont(font);
    txtDoc->setEnabled(false);
    for (auto*& bar : pctSepLine) {
        bar = new QWidget(m_client);
        bar->setAutoFillBackground(true);
    }
    pctSepLine[0]->setCursor(Qt::SizeHorCursor);
    pctSepLine[1]->setCursor(Qt::SizeVerCursor);
    pctSepLine[2]->setCursor(Qt::SizeVerCursor);
    for (auto** box : {&txtEditBookmark, &txtEditDoc}) {
        *box = new QLineEdit(m_client);
        (*box)->setFrame(false);
        (*box)->hide();
    }
    txtEditBookmark->setObjectName(QStringLiteral("captionEditor"));
    txtEditDoc->setObjectName(QStringLiteral("documentNameEditor"));
    pctText = new QWidget(m_client);
    pctText->setObjectName(QStringLiteral("editorCover"));
    pctText->setAutoFillBackground(true);
    pctText->setBackgroundRole(QPalette::Window);
    pctText->hide();
}

void frmQuillet::Form_Load() {
    restoreFormPosition();
    layout()->activate();
    place(tlbTools, QRect(0, 0, clientWidth(), kToolbarHeight));
    const int top = kToolbarHeight;
    place(grdBookmarks, QRect(0, top, kLeftColumnWidth, kToolbarHeight));
    place(grdLinks, QRect(0, top, kLeftColumnWidth, kToolbarHeight));
    place(grdFiles, QRect(0, top, clientWidth(), kDocumentsPaneHeight));
    setUpGrids();
    QRect bookmarks = twipsGeometry(grdBookmarks);
    bookmarks.setHeight((clientHeight() - bookmarks.top() - kDocumentsPaneHeight - 150) / 2);
    place(grdBookmarks, bookmarks);
    Form_Resize();
    updateActions();
    ShowRecentFiles();
    DragIndex = -1;
    m_helpFile = QCoreApplication::applicationDirPath() + QStringLiteral("/quillet.hlp");
}

void frmQuillet::restoreFormPosition() {
    const QString left = GetSetting("FormPosition", "Left", QString());
    const QString top = GetSetting("FormPosition", "Top", QString());
    const QString width = GetSetting("FormPosition", "Width", QString());
    const QString height = GetSetting("FormPosition", "Height", QString());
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
    grdBookmarks->setColWidth(2, 0);
    grdBookmarks->setTextMatrix(0, 1, QStringLiteral("Bookmarks"));

    grdLinks->setCols(6);
    grdLinks->setRows(1);
    grdLinks->setColWidth(0, kSelectorColumn);
    grdLinks->setColWidth(1, grdLinks->WidthTwips() - 300);
    for (int c = 2; c <= 5; ++c) grdLinks->setColWidth(c, 0);
    grdLinks->setTextMatrix(0, 1, QStringLiteral("Links"));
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
    if (isMinimized() || !grdFiles) return;
    CommitBookmarkEdit();
    CommitDocEdit();
    const QRect outer = outerTwips(frameGeometry());
    if (outer.height() < kMinOuterHeight || outer.width() < kMinOuterWidth) {
        const QSize frame = frameGeometry().size() - size();
        resize(twips::toPixelsX(std::max(outer.width(), kMinOuterWidth)) - frame.width(),
               twips::toPixelsY(std::max(outer.height(), kMinOuterHeight)) - frame.height());
    }
    layout()->activate();
    layOutPanes();
}

void frmQuillet::layOutPanes() {
    const int W = clientWidth(), H = clientHeight();
    place(tlbTools, QRect(0, 0, W, kToolbarHeight));
    const int T = kToolbarHeight;
    const int bw = leftColumnWidth(), bh = bookmarkPaneHeight(), fh = documentsPaneHeight();
    const QPalette::ColorRole rest = QPalette::Window;

    place(grdBookmarks, QRect(0, T, bw, bh));
    const int lh = H - T - fh - bh - 180 > 0 ? H - T - fh - bh - 180 : twipsGeometry(grdLinks).height();
    place(grdLinks, QRect(0, T + bh + kBarThickness, bw, lh));
    const int editorWidth = W > bw + kBarThickness ? W - bw - kBarThickness : twipsGeometry(txtDoc).width();
    place(txtDoc, QRect(bw + kBarThickness, T, editorWidth, bh + lh + kBarThickness));
    const QRect editor = twipsGeometry(txtDoc);
    place(grdFiles, QRect(0, T + bh + kBarThickness + lh + kBarThickness, W, fh));
    place(pctSepLine[0], QRect(bw, T, kBarThickness, bh + lh + kBarThickness));
    place(pctSepLine[1], QRect(0, editor.top() + editor.height(), W, kBarThickness));
    place(pctSepLine[2], QRect(0, T + bh, bw, kBarThickness));
    for (QWidget* bar : pctSepLine) bar->setBackgroundRole(rest);
}

void frmQuillet::closeEvent(QCloseEvent* event) {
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
    close();
    m_closingByProgram = false;
}

void frmQuillet::saveFormPosition() {
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QRect outer = outerTwips(frameGeometry());
    SaveSetting("FormPosition", "Top", QString::number(outer.y()));
    SaveSetting("FormPosition", "Left", QString::number(outer.x()));
    SaveSetting("FormPosition", "Width", QString::number(outer.width()));
    SaveSetting("FormPosition", "Height", QString::number(outer.height()));
}

void frmQuillet::place(QWidget* control, const QRect& twipsRect) {
    m_twips[control] = twipsRect;
    control->setGeometry(toPixels(twipsRect));
}

QRect frmQuillet::twipsGeometry(const QWidget* control) const { return m_twips.value(control); }
int frmQuillet::leftColumnWidth() const { return twipsGeometry(grdBookmarks).width(); }
int frmQuillet::bookmarkPaneHeight() const { return twipsGeometry(grdBookmarks).height(); }
int frmQuillet::documentsPaneHeight() const { return twipsGeometry(grdFiles).height(); }
int frmQuillet::clientWidth() const { return twips::fromPixelsX(m_client->width()); }
int frmQuillet::clientHeight() const { return twips::fromPixelsY(m_client->height()); }
