// The trash as a removal uses it, handed over as an object so tests can put a trash of their
// own in place (one that refuses items, for example).
#pragma once

#include <memory>
#include <string>
#include <system_error>

namespace corvane {

// The items of one removal, gathered into one folder per file system inside its trash.
class CTrashBatch {
  public:
    virtual ~CTrashBatch() = default;
    // Moves the item at `path` into the batch. Errors: no_such_file_or_directory when the
    // item is gone; the trash's error when no trash can be had (the item stays).
    virtual std::error_code Add(const std::string& path) = 0;
};

class CTrash {
  public:
    virtual ~CTrash() = default;
    // Whether a home trash can be named at all; without one nothing is moved.
    virtual bool Available() const = 0;
    // A new removal whose gathering folders are named `folderName`.
    virtual std::unique_ptr<CTrashBatch> StartBatch(const std::string& folderName) = 0;
};

// The freedesktop.org trash of the current user.
class CSystemTrash final : public CTrash {
  public:
    bool Available() const override;
    std::unique_ptr<CTrashBatch> StartBatch(const std::string& folderName) override;
};

} // namespace corvane
