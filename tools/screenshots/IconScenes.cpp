// Scene of the program's own icons, each at the sizes the windows use.
#include "Scene.h"

#include "gui/Resources.h"

#include <QGridLayout>
#include <QLabel>

namespace corvane::screenshots {
namespace {

// Builds one grid row per icon: its name in column 0, then the same icon at 16, 32 and 48 pixels
// in columns 1 to 3.
QWidget* IconSheet(CSceneContext&) {
    auto* sheet = new QWidget;
    sheet->setWindowTitle("Icons");
    auto* grid = new QGridLayout(sheet);
    const std::pair<gui::IconId, const char*> icons[] = {
        {gui::IconId::Application, "Application"},
        {gui::IconId::File, "File"},
        {gui::IconId::Folder, "Folder"},
        {gui::IconId::Shutdown, "Shutdown"},
        {gui::IconId::Set, "Set"},
        {gui::IconId::ScheduledSet, "Scheduled set"},
        {gui::IconId::LogUser, "User event"},
        {gui::IconId::LogScheduled, "Scheduled event"},
        {gui::IconId::LogError, "Error event"},
    };
    int row = 0;
    for (const auto& [id, name] : icons) {
        grid->addWidget(new QLabel(name), row, 0);
        // Made once per row, so the three pixmaps of a row all come from one icon.
        const QIcon icon(gui::IconResource(id));
        int column = 1;
        for (int size : {16, 32, 48}) {
            auto* picture = new QLabel(sheet);
            picture->setPixmap(icon.pixmap(size));
            grid->addWidget(picture, row, column++);
        }
        ++row;
    }
    return sheet;
}

// The settle time of 150 equals the default; the sheet is drawn by the tool and not by the
// program, so it is marked as no program window.
const CSceneRegistration kIcons("icons", IconSheet, 150, /*programWindow=*/false);

} // namespace
} // namespace corvane::screenshots
