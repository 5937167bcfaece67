// Links and bookmarks in a whole book: a 5 MB text with 10,000 links and 10,000
// bookmarks, in the main window on the offscreen platform.

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "BenchApplication.h"
#include "BenchBook.h"
#include "core/document.h"
#include "forms/main/frmQuillet.h"
#include "toolkit/Grid.h"
#include "toolkit/RichEditor.h"

namespace {

constexpr int kTextBytes = 5 * 1024 * 1024;
constexpr int kLinks = 10000;
constexpr int kBookmarks = 10000;
constexpr int kFirstLink = 1000;  // typing at 0 stays before every link

pdb::Document book() {
    pdb::Document doc{"Book", proseText(kTextBytes), {}, {}};
    const int spacing = (kTextBytes - kFirstLink) / kLinks;
    for (int i = 0; i < kLinks; ++i)
        doc.links.push_back({kFirstLink + i * spacing, 5 + i % 16, 0, "Book"});
    for (int i = 0; i < kBookmarks; ++i)
        doc.bookmarks.push_back({"Mark", kFirstLink + i * spacing + 3});
    return doc;
}

struct Workspace {
    QTemporaryDir folder;
    QString path;
    frmQuillet window;
    Workspace() : path(folder.filePath("book.pdb")) {
        if (!pdb::writeDocument(QFile::encodeName(path).toStdString(), book()).ok()) std::abort();
        window.show();
        window.openDocuments({path});
        if (window.linksPane()->Rows() != kLinks + 1 || window.bookmarksPane()->Rows() != kBookmarks + 1) std::abort();
    }
};

Workspace* g_workspace = nullptr;

Workspace& workspace() { return *g_workspace; }

std::vector<TextRange> linkRanges(const Grid* grid) {
    std::vector<TextRange> ranges;
    for (int r = 1; r < grid->Rows(); ++r) ranges.push_back({grid->NumberMatrix(r, 2), grid->NumberMatrix(r, 3)});
    return ranges;
}

// The editor alone: the 10,000 ranges handed over to a text with none.
void BM_SetColouredRanges(benchmark::State& state) {
    Workspace& w = workspace();
    const std::vector<TextRange> ranges = linkRanges(w.window.linksPane());
    for (auto _ : state) {
        state.PauseTiming();
        w.window.editor()->setColouredRanges({}, QColor(0, 0, 255));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        w.window.editor()->setColouredRanges(ranges, QColor(0, 0, 255));
    }
}

// What the window does after a change of links: the ranges taken from the marks and handed
// over; nothing changed, so nothing is repainted.
void BM_ShowLinkColours(benchmark::State& state) {
    Workspace& w = workspace();
    for (auto _ : state) {
        std::vector<TextRange> linked;
        linked.reserve(w.window.marks().links().size());
        for (const pdb::Link& l : w.window.marks().links()) linked.push_back({l.offset, l.length});
        w.window.editor()->setColouredRanges(std::move(linked), QColor(0, 0, 255));
    }
}

// Types one key per iteration at the caret, first placed at `position`; the posted work
// of each key runs untimed.
void typeKeys(benchmark::State& state, int position) {
    RichEditor* editor = workspace().window.editor();
    editor->setSelStart(position);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    for (auto _ : state) {
        QApplication::sendEvent(editor, &press);
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// One character typed before every link and bookmark: all 20,000 rows move, the colours
// are handed over again and the edited block is repainted.
void BM_TypeBeforeTheLinks(benchmark::State& state) {
    const frmQuillet& window = workspace().window;
    const int firstLink = window.linksPane()->NumberMatrix(1, 2);
    typeKeys(state, 0);
    const int moved = firstLink + int(state.iterations());
    if (window.linksPane()->NumberMatrix(1, 2) != moved || window.editor()->colourAt(moved) != QColor(0, 0, 255))
        state.SkipWithError("the links did not follow the typing");
}

// One character typed behind every link and bookmark: no row moves, the colours are
// handed over again.
void BM_TypeAfterTheLinks(benchmark::State& state) { typeKeys(state, workspace().window.editor()->textLength()); }

// For comparison: one key typed at the start of the same text in a bare QPlainTextEdit.
void BM_TypeInBareEditor(benchmark::State& state) {
    QPlainTextEdit editor;
    editor.resize(workspace().window.editor()->size());
    editor.show();
    editor.setPlainText(QString::fromStdString(book().text));
    QCoreApplication::processEvents();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    for (auto _ : state) {
        QApplication::sendEvent(&editor, &press);
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// Opening the whole document: listing it, decompressing, the text, 20,000 rows, the
// colours. The Close before each opening is not timed.
void BM_ShowDocument(benchmark::State& state) {
    Workspace& w = workspace();
    for (auto _ : state) {
        state.PauseTiming();
        w.window.actions().closeAction->trigger();
        state.ResumeTiming();
        w.window.openDocuments({w.path});
    }
}

}  // namespace

BENCHMARK(BM_SetColouredRanges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowLinkColours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeBeforeTheLinks)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_TypeAfterTheLinks)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_TypeInBareEditor)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_ShowDocument)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    BenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Workspace shared;
    g_workspace = &shared;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
