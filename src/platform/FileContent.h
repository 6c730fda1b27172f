// Reading and writing whole files for the core: input streams, files replaced in one step
// and appends, so that no code outside the platform layer opens a file itself.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace corvane {

// The file at `path` opened for reading (binary); null, with `error` set, when it cannot be
// opened.
std::unique_ptr<std::istream> OpenInputFile(const std::string& path, std::error_code& error);

// `path` made absolute against the current folder (no link resolved); unchanged when it is
// empty, already absolute or the current folder cannot be had.
std::string AbsolutePath(const std::string& path);

// Whether `path` names a file (not a folder) whose owner lacks the write bit, following links.
bool IsReadOnlyFile(const std::string& path);

// Appends `text` to the file at `path`, creating it; `headerWhenEmpty` goes first when the
// file is new or empty. `opened` tells whether the file could be opened at all; the error
// is that of opening, writing or closing.
std::error_code AppendToFile(const std::string& path, std::string_view headerWhenEmpty,
                             std::string_view text, bool& opened);

// A file written under a temporary name beside its target and renamed over it only when
// complete and on the disk, so a failure or a crash leaves the old file or the whole new one.
// An uncommitted temporary file is removed.
class CReplacingFile {
  public:
    CReplacingFile() = default;
    ~CReplacingFile();
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;

    // Creates the temporary file beside `path` (a symbolic link is followed, so the file it
    // names is replaced, not the link). A file whose owner lacks the write bit is not
    // replaced: permission_denied.
    std::error_code Open(const std::string& path);
    std::error_code Write(std::string_view data);
    // Flushes to the disk, closes, gives the temporary the replaced file's mode and renames
    // it over the target.
    std::error_code Commit();

  private:
    void Discard();

    int Fd = -1;
    std::string Target;
    std::string Temporary;
    bool KeepMode = false;
    std::uint32_t Mode = 0;
};

} // namespace corvane
