// CListFill: fills a window's list from many rows. Up to kDirectFillLimit rows are made and
// appended at once; longer lists are made on a thread and appended in batches while the
// waiting window shows, whose Cancel closes the window.
#pragma once

#include "gui/base/BackgroundWork.h"
#include "platform/ThreadPriority.h"

#include <QPointer>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class QDialog;

namespace corvane::gui {

class CMyDialog;

class CListFill {
  public:
    static constexpr std::size_t kDirectFillLimit = 500;

    // `window` owns this object; it must be the window's last member, so nothing the fill
    // posts runs once the window is being destroyed.
    explicit CListFill(CMyDialog& window);
    CListFill(const CListFill&) = delete;
    CListFill& operator=(const CListFill&) = delete;
    ~CListFill();

    // `make(i)` builds row i from data it holds by value or shared_ptr (it may run on the
    // thread); `append` and `finish` run on the window's thread, `finish` once after the last
    // rows.
    template <class Row>
    void Start(std::size_t count, std::function<Row(std::size_t)> make,
               std::function<void(const std::vector<Row>&)> append, std::function<void()> finish);

    // From construction until the list is complete (or the fill was stopped).
    bool Filling() const { return Running.load() != 0; }
    bool FilledOnThread() const { return ThreadStarted; }
    // The waiting window while a long list fills; null otherwise.
    QDialog* WaitWindow() const { return Waiting; }
    // Stops a running fill and closes its waiting window without closing the list's window.
    void Stop();

  private:
    static constexpr std::size_t kBatchRows = 256;
    void OpenWaitWindow();
    void Finished() { Running.store(0); }

    CMyDialog& Window;
    QPointer<QDialog> Waiting;
    std::atomic<int> Running{1}; // from construction: a list not yet filled is not complete
    bool ThreadStarted = false;
    CBackgroundWork Work;
};

template <class Row>
void CListFill::Start(std::size_t count, std::function<Row(std::size_t)> make,
                      std::function<void(const std::vector<Row>&)> append,
                      std::function<void()> finish) {
    Running.store(1);
    if (count <= kDirectFillLimit) {
        std::vector<Row> rows;
        rows.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            rows.push_back(make(i));
        append(rows);
        finish();
        Finished();
        return;
    }
    ThreadStarted = true;
    Work.Start(
        [this, count, make = std::move(make), append = std::move(append),
         finish = std::move(finish)](std::stop_token stop, const CBackgroundWork::CPost& post) {
            SetThreadBelowNormalPriority();
            auto batch = std::make_shared<std::vector<Row>>();
            for (std::size_t i = 0; i < count && !stop.stop_requested(); ++i) {
                batch->push_back(make(i));
                if (batch->size() == kBatchRows || i + 1 == count) {
                    // `append` reaches the window: it runs on the window's thread, while it lives.
                    post([append, batch] { append(*batch); });
                    batch = std::make_shared<std::vector<Row>>();
                }
            }
            // Queued after the last rows, so the window finishes a complete list.
            post([this, finish] {
                finish();
                Finished();
            });
        });
    OpenWaitWindow();
}

} // namespace corvane::gui
