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
// must own everything it uses: capture by value. Work started after it waits its turn
// behind it, with the progress dialog up and its Cancel working.

#include <QApplication>
#include <QEvent>
#include <QString>
#include <QWidget>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "toolkit/Prompts.h"

using WorkProgress = std::function<bool(size_t done, size_t all)>;

// While it lives, the user's input goes only to modal dialogs (the progress dialog once it
// shows), as if the whole application were modal: the window is not to be edited, nor
// another command started, while the work runs.
class UserInputHeld : public QObject {
public:
    UserInputHeld() { qApp->installEventFilter(this); }
    ~UserInputHeld() override { qApp->removeEventFilter(this); }
    UserInputHeld(const UserInputHeld&) = delete;
    UserInputHeld& operator=(const UserInputHeld&) = delete;

    bool eventFilter(QObject* receiver, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Drop:
        case QEvent::Close: {
            // Input reaches a window first and its widgets after: the widgets decide. A
            // shortcut goes to its action, which belongs to no dialog.
            const auto* widget = qobject_cast<const QWidget*>(receiver);
            if (!widget) return event->type() == QEvent::Shortcut;
            return !widget->window()->isModal();
        }
        default:
            return false;
        }
    }
};

// The pool the work runs on: one thread, so that work cancelled and running on to its end
// holds the memory of one piece of work at most, and keeps the application's own pool free
// for others (the heading search). Owned by the application, which waits for it at exit.
inline QThreadPool* backgroundPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool(qApp);
        p->setMaxThreadCount(1);
        return p;
    }();
    return pool;
}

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
    backgroundPool()->start([shared, work = std::move(work)] {
        if (shared->cancelled) return;      // cancelled while it waited its turn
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
    // Events go on while the work runs, so that the dialog comes up even when the work tells
    // no progress (one page parsed) and takes the Cancel click; other input is held.
    const UserInputHeld held;
    do {
        QCoreApplication::processEvents();
        if (!progress->advance(shared->done)) {
            shared->cancelled = true;
            return std::nullopt;
        }
    } while (answer.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready);
    progress->advance(kSteps);
    return answer.get();
}
