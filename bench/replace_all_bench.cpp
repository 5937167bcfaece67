// Replace All in the main window on a 5 MB document with 1,000 bookmarks and 1,000 links
// spread over it, for 5,000 and 50,000 occurrences of the word replaced; its undo; and, for
// comparison, the ways of finding the occurrences and of making the replacements that it
// does not use.

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "BenchApplication.h"
#include "BenchPrompts.h"
#include "toolkit/Prompts.h"
#include "forms/dialogs/frmReplace.h"
#include "core/document.h"
#include "forms/main/frmQuillet.h"
#include "toolkit/AnsiText.h"
#include "toolkit/DocumentText.h"
#include "toolkit/Grid.h"
#include "toolkit/RichEditor.h"
#include "toolkit/TextSearch.h"

namespace {

constexpr size_t kTextBytes = 5'000'000;
constexpr int kMarks = 1000;
const char* const kWord = "lantern";
const char* const kReplacement = "lamp";

// Prose-like lines of common words, `occurrences` of kWord among them at even intervals.
std::string bookText(int occurrences) {
    static const char* const words[] = {"the",   "harbour", "was",    "quiet",  "and",   "a",     "boat",
                                        "drifted", "past",  "old",    "stone",  "walls", "while", "gulls",
                                        "called", "over",   "water",  "at",     "dusk",  "of",    "day"};
    std::vector<const char*> sequence;
    size_t bytes = 0;
    for (size_t i = 0; bytes < kTextBytes; ++i) {
        sequence.push_back(words[(i * 7 + i / 23) % std::size(words)]);
        bytes += std::strlen(sequence.back()) + 1;
    }
    for (int k = 0; k < occurrences; ++k) sequence[size_t(k) * sequence.size() / size_t(occurrences)] = kWord;
    std::string text;
    text.reserve(bytes + 16);
    size_t line = 0;
    for (const char* word : sequence) {
        text += word;
        line += std::strlen(word) + 1;
        if (line > 70) {
            text += '\n';
            line = 0;
        } else {
            text += ' ';
        }
    }
    return text;
}

// Answers the Replace dialog with Replace All of kWord by kReplacement, and every message with OK.
class ReplaceAllPrompts : public BenchPrompts {
public:
    Answer message(QWidget*, const QString& text, const QString&, Icon, Buttons) override {
        lastMessage = text;
        return Answer::Ok;
    }
    int showModal(QDialog* dialog) override {
        auto* replace = qobject_cast<frmReplace*>(dialog);
        if (!replace) return QDialog::Rejected;
        replace->txtFind->setText(kWord);
        replace->txtReplace->setText(kReplacement);
        replace->chkWhole->setChecked(false);
        replace->chkCase->setChecked(false);
        replace->cmdReplaceAll->click();
        return replace->result();
    }

    QString lastMessage;
};

// The book with its marks, written once for each text.
QString bookFile(const std::string& text) {
    static QTemporaryDir folder;
    static std::string written;
    const QString path = folder.filePath("book.pdb");
    if (written == text) return path;
    pdb::Document book{"Book", text, {}, {}};
    const int step = int(text.size()) / kMarks;
    for (int k = 0; k < kMarks; ++k) {
        book.bookmarks.push_back({"Mark " + std::to_string(k), k * step + step / 3});
        book.links.push_back({k * step + 2 * step / 3, 5, 0, "Other"});
    }
    if (!pdb::writeDocument(QFile::encodeName(path).toStdString(), book).ok()) std::abort();
    written = text;
    return path;
}

// The window showing the book with its marks, read from its file.
std::unique_ptr<frmQuillet> windowWithBook(const std::string& text) {
    auto window = std::make_unique<frmQuillet>();
    window->show();
    window->openDocuments({bookFile(text)});
    QApplication::processEvents();
    return window;
}

// Times `timed` on a fresh window showing `text`, each time after `prepare`, which is not
// timed; `check` tells what went wrong, or nothing.
template <class Prepare, class Timed, class Check>
void onFreshWindows(benchmark::State& state, const std::string& text, Prepare prepare, Timed timed, Check check) {
    ReplaceAllPrompts prompts;
    Prompts::install(&prompts);
    for (auto _ : state) {
        state.PauseTiming();
        auto window = windowWithBook(text);
        prepare(*window);
        state.ResumeTiming();
        timed(*window);
        state.PauseTiming();
        const QString fault = check(*window, prompts);
        if (!fault.isEmpty()) state.SkipWithError(qPrintable(fault));
        window.reset();
        state.ResumeTiming();
    }
    Prompts::install(nullptr);
}

void BM_ReplaceAll(benchmark::State& state) {
    const QString told = QStringLiteral("Text searched, %1 replacements made.").arg(state.range(0));
    onFreshWindows(
        state, bookText(int(state.range(0))), [](frmQuillet&) {}, [](frmQuillet& w) { w.actions().replaceAction->trigger(); },
        [&](frmQuillet&, const ReplaceAllPrompts& prompts) {
            return prompts.lastMessage == told ? QString() : "unexpected message: " + prompts.lastMessage;
        });
}

void BM_ReplaceAllUndo(benchmark::State& state) {
    const std::string text = bookText(int(state.range(0)));
    onFreshWindows(
        state, text, [](frmQuillet& w) { w.actions().replaceAction->trigger(); }, [](frmQuillet& w) { w.editor()->undo(); },
        [&](frmQuillet& w, const ReplaceAllPrompts&) {
            return w.editor()->ansiText() == text ? QString() : QStringLiteral("undo left another text");
        });
}

// Finding the occurrences only: the one pass over the text that Replace All makes.
void BM_FindOccurrencesInOnePass(benchmark::State& state) {
    const std::string text = bookText(int(state.range(0)));
    RichEditor editor;
    editor.setAnsiText(text);
    for (auto _ : state) {
        const QString whole = rawText(*editor.document(), 0, editor.textLength());
        benchmark::DoNotOptimize(occurrencesToReplace(whole, kWord, kReplacement, {false, false}));
    }
}

// Finding the occurrences one by one with QTextDocument::find, which lays out each hit's block.
void BM_FindOccurrencesWithQTextDocumentFind(benchmark::State& state) {
    const std::string text = bookText(int(state.range(0)));
    RichEditor editor;
    editor.setAnsiText(text);
    for (auto _ : state) {
        int hits = 0;
        for (QTextCursor hit = editor.document()->find(kWord); !hit.isNull();
             hit = editor.document()->find(kWord, hit))
            ++hits;
        if (hits != state.range(0)) state.SkipWithError("wrong number of hits");
    }
}

// The replacements made one by one as edit blocks joined into one undo step, each reported
// to the window as its own change.
void BM_ReplaceInJoinedEditBlocks(benchmark::State& state) {
    const QString replacement = QString::fromLatin1(kReplacement);
    const int removed = int(std::strlen(kWord));
    std::vector<int> found;
    onFreshWindows(
        state, bookText(int(state.range(0))),
        [&](frmQuillet& w) {
            found = occurrencesToReplace(rawText(*w.editor()->document(), 0, w.editor()->textLength()), kWord,
                                         replacement, {false, false});
        },
        [&](frmQuillet& w) {
            QTextCursor cursor(w.editor()->document());
            for (size_t i = 0; i < found.size(); ++i) {
                const int at = found[i] + int(i) * (int(replacement.size()) - removed);
                i == 0 ? cursor.beginEditBlock() : cursor.joinPreviousEditBlock();
                cursor.setPosition(at);
                cursor.setPosition(at + removed, QTextCursor::KeepAnchor);
                cursor.insertText(replacement);
                cursor.endEditBlock();
            }
        },
        [](frmQuillet&, const ReplaceAllPrompts&) { return QString(); });
}

}  // namespace

BENCHMARK(BM_ReplaceAll)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReplaceAllUndo)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FindOccurrencesInOnePass)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindOccurrencesWithQTextDocumentFind)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReplaceInJoinedEditBlocks)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    BenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
