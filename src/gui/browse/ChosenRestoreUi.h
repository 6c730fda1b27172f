// Restoring chosen backup items from a window: the question before a newer file is replaced,
// the log line and the words that tell the user how it went.
#pragma once

#include "engine/RestoreChosen.h"

#include <QString>

class QWidget;

namespace corvane {
class CSettings;
class FileSystem;
} // namespace corvane

namespace corvane::gui {

// Asks with a message box over `parent`: Yes, Yes to All, No, No to All, Cancel.
OverwriteQuestion AskOverwriteWithBox(QWidget* parent);

// Restores the request (on this thread: a chosen few items), logs the outcome and returns it.
CRestoreResult RunChosenRestore(const CSettings& settings, FileSystem& files,
                                const CChosenRestore& request, const OverwriteQuestion& ask);

// "Restored 3 files; 1 skipped; 1 failed: <path>: <reason>."
QString RestoreResultText(const CRestoreResult& result);

} // namespace corvane::gui
