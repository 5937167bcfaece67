// Texts without line feeds in the main window, beside a bare QPlainTextEdit given the same
// text: a 5 MiB book that is one line (its line feeds made blanks), the same book with its
// lines ended by CR alone, and a line of one letter repeated without a blank.

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "BenchApplication.h"
#include "BenchBook.h"
#include "core/document.h"
#include "forms/main/frmQuillet.h"
#include "toolkit/AnsiText.h"
#include "toolkit/Grid.h"
#include "toolkit/RichEditor.h"

namespace {

constexpr size_t kBookBytes = 5 * 1024 * 1024;

// Arg: 0 the book as one line, 1 with CR line ends, 2 the letter "A" `letters` times.
std::string longLineText(int kind, size_t letters) {
    if (kind == 2) return std::string(letters, 'A');
    std::string text = proseText(kBookBytes);
    std::replace(text.begin(), text.end(), '\n', kind == 0 ? ' ' : '\r');
    return text;
}

const char* kindName(int kind) { return kind == 0 ? "one line" : kind == 1 ? "CR line ends" : "one letter"; }

QTemporaryDir* g_folder = nullptr;

QString writeDocument(const std::string& text) {
    const QString path = g_folder->filePath("long.pdb");
    if (!pdb::writeDocument(QFile::encodeName(path).toStdString(), {"Long", text, {}, {}}).ok()) std::abort();
    return path;
}

std::unique_ptr<frmQuillet> emptyWindow() {
    auto window = std::make_unique<frmQuillet>();
    window->resize(1000, 700);
    window->show();
    QCoreApplication::processEvents();
    return window;
}

// Opening: the document listed, read into the window and the first screen laid out. The
// Close before each opening is not timed.
void BM_OpenInWindow(benchmark::State& state) {
    const std::string text = longLineText(int(state.range(0)), size_t(state.range(1)));
    const QString path = writeDocument(text);
    auto window = emptyWindow();
    for (auto _ : state) {
        state.PauseTiming();
        window->actions().closeAction->trigger();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        window->openDocuments({path});
        QCoreApplication::processEvents();
    }
    if (window->editor()->textLength() != int(text.size())) state.SkipWithError("the text was not read whole");
    state.SetLabel(kindName(int(state.range(0))));
}

void BM_OpenInBareEditor(benchmark::State& state) {
    const QString text = QString::fromLatin1(longLineText(int(state.range(0)), size_t(state.range(1))));
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<QPlainTextEdit>();
        editor->resize(760, 640);
        editor->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        editor->setPlainText(text);
        QCoreApplication::processEvents();
    }
    state.SetLabel(kindName(int(state.range(0))));
}

// One key typed in the middle of the text, its repaint included.
void BM_TypeInWindow(benchmark::State& state) {
    const std::string text = longLineText(int(state.range(0)), size_t(state.range(1)));
    auto window = emptyWindow();
    window->openDocuments({writeDocument(text)});
    RichEditor* editor = window->editor();
    editor->showPositionAtTop(int(text.size() / 2));
    QCoreApplication::processEvents();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    for (auto _ : state) {
        QApplication::sendEvent(editor, &press);
        QCoreApplication::processEvents();
    }
    if (editor->textLength() != int(text.size() + state.iterations())) state.SkipWithError("the keys were not typed");
    state.SetLabel(kindName(int(state.range(0))));
}

void BM_TypeInBareEditor(benchmark::State& state) {
    const QString text = QString::fromLatin1(longLineText(int(state.range(0)), size_t(state.range(1))));
    QPlainTextEdit editor;
    editor.resize(760, 640);
    editor.show();
    editor.setPlainText(text);
    QTextCursor cursor(editor.document());
    cursor.setPosition(int(text.size() / 2));
    editor.setTextCursor(cursor);
    QCoreApplication::processEvents();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    for (auto _ : state) {
        QApplication::sendEvent(&editor, &press);
        QCoreApplication::processEvents();
    }
    state.SetLabel(kindName(int(state.range(0))));
}

}  // namespace

// The book (5 MiB) one line and with CR line ends; the letter 200,000 times, which a bare
// editor lays out in seconds, and 1,000,000 times in the window alone.
BENCHMARK(BM_OpenInWindow)->Args({0, 0})->Args({1, 0})->Args({2, 200000})->Args({2, 1000000})
    ->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_OpenInBareEditor)->Args({0, 0})->Args({1, 0})->Args({2, 200000})
    ->Unit(benchmark::kMillisecond)->Iterations(1)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_TypeInWindow)->Args({0, 0})->Args({1, 0})->Args({2, 1000000})
    ->Unit(benchmark::kMillisecond)->Iterations(50)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_TypeInBareEditor)->Args({0, 0})->Args({1, 0})->Args({2, 200000})
    ->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime()->UseRealTime();

int main(int argc, char** argv) {
    BenchApplication app(argc, argv);
    QTemporaryDir folder;
    g_folder = &folder;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
