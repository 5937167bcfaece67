#pragma once
// Work that may take seconds (reading a book) runs on a pool thread while the window
// shows its progress and stays painted, with a Cancel that answers at once.
//
//     std::optional<Book> book = runInBackground<Book>(parent, "Reading...", [path](const WorkProgress& told) {
//         return readBook(path, told);
//     });
//
// The work is told how far it is through `WorkProgress` (done of all) and should stop
// soon once that answers false. After Cancel the caller gets nothing back at once; the
// work runs on to its end (or next check) on its thread and its result is dropped, so it
// must own everything it uses: capture by value.

#include <QCoreApplication>
#include <QEventLoop>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "toolkit/Prompts.h"

using WorkProgress = std::function<bool(size_t done, size_t all)>;

template <class Result>
std::optional<Result> runInBackground(QWidget* parent, const QString& label,
                                      std::function<Result(const WorkProgress&)> work) {
    constexpr int kSteps = 1000;
    struct Shared {
        std::atomic<bool> cancelled{false};
        std::atomic<int> done{0};
        std::promise<Result> result;
    };
    const auto shared = std::make_shared<Shared>();
    std::future<Result> answer = shared->result.get_future();
    QThreadPool::globalInstance()->start([shared, work = std::move(work)] {
        const WorkProgress told = [&shared](size_t done, size_t all) {
            if (all > 0) shared->done = int(double(done) / double(all) * kSteps);
            return !shared->cancelled;
        };
        try {
            shared->result.set_value(work(told));
        } catch (...) {
            shared->result.set_exception(std::current_exception());
        }
    });
    std::unique_ptr<Prompts::Progress> progress = Prompts::get().progress(parent, label, kSteps, true);
    // Timers and painting go on while the work runs, so that the dialog comes up even when
    // the work tells no progress (one page parsed); each advance lets a shown dialog take
    // the Cancel click. The user's input waits: the window is not to be edited meanwhile.
    do {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!progress->advance(shared->done)) {
            shared->cancelled = true;
            return std::nullopt;
        }
    } while (answer.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready);
    progress->advance(kSteps);
    return answer.get();
}
