// Why a file operation failed, in plain words, from the errno value.
#include "platform/ErrorReasons.h"

#include <cerrno>

namespace corvane {
namespace {

// Only these two categories carry errno values; any other category, such as the copy errors, is
// described by its own message.
bool IsSystemError(std::error_code error) {
    return error.category() == std::system_category() ||
           error.category() == std::generic_category();
}

// The item in the way of `target`, for the errors that say something stands at the path.
const char* InTheWay(int code, TargetKind target) {
    // These codes name something standing at the path, so they are looked up before the general
    // table.
    switch (code) {
    case EISDIR:
        return "a folder is in the way";
    case ENOTDIR:
        // A file where a folder of the path must be, or where the folder itself must go.
        return "a file is in the way";
    // With File, EEXIST means a folder stands where the file should go; with Folder, a file stands
    // there; with Other, nothing more can be said than that it exists.
    case EEXIST:
        if (target == TargetKind::File)
            return "a folder is in the way";
        if (target == TargetKind::Folder)
            return "a file is in the way";
        return "it already exists";
    default:
        return nullptr;
    }
}

// Several errno values share one phrase where a user cannot tell them apart, for example EACCES
// and EPERM both give "permission denied".
const char* ReasonOf(int code) {
    switch (code) {
    case EACCES:
    case EPERM:
        return "permission denied";
    case ENOSPC:
        return "the drive is full";
    case EDQUOT:
        return "the disk quota is used up";
    case EROFS:
        return "the drive is read-only";
    case ENAMETOOLONG:
        return "the name or the path is too long";
    case EIO:
        return "the drive reported a read or write error";
    case ENOENT:
        return "it no longer exists";
    case ELOOP:
        return "a symbolic link is in the way";
    case EXDEV:
        return "it lies on another drive";
    case ENOTEMPTY:
        return "the folder is not empty";
    case EBUSY:
    case ETXTBSY:
        return "it is in use";
    case EFBIG:
        return "the file is too large for the drive";
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
        return "the drive is not available";
    case ESTALE:
    case ETIMEDOUT:
    case ENOTCONN:
    case EHOSTDOWN:
    case EHOSTUNREACH:
        return "the network drive does not answer";
    case EMFILE:
    case ENFILE:
        return "too many files are open";
    case ENOMEM:
        return "there is not enough memory";
    case EOPNOTSUPP:
        return "the drive does not support it";
    case EINVAL:
        return "the drive does not accept it";
    case EMLINK:
        return "the folder holds too many entries";
    case ECANCELED:
        return "it was cancelled";
    case EAGAIN:
        return "it is busy; try again";
    default:
        return nullptr;
    }
}

// Brings a library message into the lower-case form with no final stop, for example "Permission
// denied. " becomes "permission denied". Only an ASCII capital is lowered, and every trailing dot
// and space is removed.
std::string LowerFirst(std::string text) {
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    while (!text.empty() && (text.back() == '.' || text.back() == ' '))
        text.pop_back();
    return text;
}

} // namespace

std::string PlainReason(std::error_code error, TargetKind target) {
    if (!IsSystemError(error))
        return LowerFirst(error.message());
    const int code = error.value();
    // A null from either table means the code is not one of its cases, so the next lookup is
    // tried.
    if (const char* words = InTheWay(code, target))
        return words;
    if (const char* words = ReasonOf(code))
        return words;
    // Any errno found in neither table ends here.
    return "the system reported an unexpected error";
}

} // namespace corvane
