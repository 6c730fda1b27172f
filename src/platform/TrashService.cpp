// The freedesktop.org trash of the current user, as an object.
#include "platform/TrashService.h"

#include "platform/Trash.h"
#include "platform/TrashGathering.h"

namespace corvane {
namespace {

// Each batch owns its own CTrashGathering, so gathering folders are made per removal and are not
// shared between batches.
class SystemTrashBatch final : public CTrashBatch {
  public:
    explicit SystemTrashBatch(const std::string& folderName) : Gathering(folderName) {}
    std::error_code Add(const std::string& path) override { return Gathering.Add(path); }

  private:
    CTrashGathering Gathering;
};

} // namespace

// Only checks that a home trash path can be named from the environment; no folder is made or
// checked here.
bool CSystemTrash::Available() const {
    return !HomeTrashPath().empty();
}

std::unique_ptr<CTrashBatch> CSystemTrash::StartBatch(const std::string& folderName) {
    return std::make_unique<SystemTrashBatch>(folderName);
}

} // namespace corvane
