// A file system for tests that fails the calls a test picks: it passes everything to the local
// file system except where a fault function returns an error. Each object has its own faults,
// so tests never disturb each other.
#pragma once

#include "platform/LocalFileSystem.h"

#include <functional>
#include <string>
#include <system_error>

namespace corvane::test {

class CFaultyFileSystem final : public FileSystem {
  public:
    // Called before the operation with its path (for a copy: source and target); an error
    // fails the call with it and nothing is done. Empty functions let every call through.
    using PathFault = std::function<std::error_code(const std::string& path)>;
    using CopyFaultFunction =
        std::function<std::error_code(const std::string& from, const std::string& to)>;

    explicit CFaultyFileSystem(CCopyOptions copyOptions = {})
        : Local(WithReadBackHook(std::move(copyOptions))) {}

    CopyFaultFunction CopyFault;
    // Called after every chunk a copy moves (before the copy's own progress), for example to
    // make a copy slow.
    std::function<void(std::uint64_t bytesDone)> ChunkHook;
    PathFault CreateFolderFault;
    PathFault RemoveFault;
    PathFault ReadFolderFault;
    PathFault ReadContentFault;
    PathFault LinkFault; // with the link's source path
    // Called with a verified copy's temporary file before it is read back (unless the copy
    // options bring their own hook): a test writes into it what a faulty disk would.
    std::function<void(const std::string& temporaryPath)> BeforeReadBack;
    // Copies run one at a time while a copy hook is set (hooks often count calls or expect an
    // order), unless a test whose hooks are safe on several threads sets this.
    bool HooksOnManyThreads = false;

    std::error_code ReadFolder(const std::string& folderPath,
                               std::vector<CDirEntry>& entries) override {
        if (auto error = Check(ReadFolderFault, folderPath)) {
            entries.clear();
            return error;
        }
        return Local.ReadFolder(folderPath, entries);
    }
    std::error_code StatEntry(const std::string& path, CDirEntry& entry) override {
        return Local.StatEntry(path, entry);
    }
    bool IsFolder(const std::string& path) override { return Local.IsFolder(path); }
    std::error_code CreateFolder(const std::string& path) override {
        if (auto error = Check(CreateFolderFault, path))
            return error;
        return Local.CreateFolder(path);
    }
    std::error_code ReadTargetFolder(const std::string& folderPath,
                                     std::vector<CDirEntry>& entries) override {
        if (auto error = Check(ReadFolderFault, folderPath)) {
            entries.clear();
            return error;
        }
        return Local.ReadTargetFolder(folderPath, entries);
    }
    std::error_code CopyFile(const std::string& from, const std::string& to,
                             const CCopyFlags& flags, const CopyProgress& progress = {},
                             CCopyOutcome* outcome = nullptr) override {
        if (CopyFault)
            if (auto error = CopyFault(from, to))
                return error;
        if (!ChunkHook)
            return Local.CopyFile(from, to, flags, progress, outcome);
        return Local.CopyFile(
            from, to, flags,
            [this, &progress](std::uint64_t done) {
                ChunkHook(done);
                return !progress || progress(done);
            },
            outcome);
    }
    std::error_code CopyFolderMetadata(const std::string& from, const std::string& to,
                                       const CCopyFlags& flags, bool times, bool ownerFull,
                                       CCopyOutcome* outcome = nullptr) override {
        return Local.CopyFolderMetadata(from, to, flags, times, ownerFull, outcome);
    }
    std::error_code RemoveTree(const std::string& path) override {
        if (auto error = Check(RemoveFault, path))
            return error;
        return Local.RemoveTree(path);
    }
    std::error_code AddOwnerWrite(const std::string& path) override {
        return Local.AddOwnerWrite(path);
    }
    std::error_code LinkItem(const std::string& from, const std::string& to) override {
        if (auto error = Check(LinkFault, from))
            return error;
        return Local.LinkItem(from, to);
    }
    std::error_code MoveItem(const std::string& from, const std::string& to) override {
        return Local.MoveItem(from, to);
    }
    std::error_code ReadContent(const std::string& path, std::uint64_t offset, std::uint64_t length,
                                const ContentSink& sink) override {
        if (auto error = Check(ReadContentFault, path))
            return error;
        return Local.ReadContent(path, offset, length, sink);
    }
    std::error_code ReadLinkTarget(const std::string& path, std::string& target) override {
        return Local.ReadLinkTarget(path, target);
    }
    bool ParallelCopies() const override {
        return HooksOnManyThreads || (!CopyFault && !ChunkHook && !BeforeReadBack);
    }

  private:
    static std::error_code Check(const PathFault& fault, const std::string& path) {
        return fault ? fault(path) : std::error_code{};
    }

    CCopyOptions WithReadBackHook(CCopyOptions options) {
        if (!options.BeforeVerify)
            options.BeforeVerify = [this](const std::string& temporaryPath) {
                if (BeforeReadBack)
                    BeforeReadBack(temporaryPath);
            };
        return options;
    }

    CLocalFileSystem Local;
};

} // namespace corvane::test
