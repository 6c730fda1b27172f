#!/bin/sh
# Renders the pictures of the user guide into docs/guide/images: scripts/guide-images.sh
# Each line below the marker names a screenshot scene (tools/screenshots) and the picture the
# guide shows it as; tests/docs/check_guide.py reads the same lines. Open the pictures after
# rendering: the guide's text describes what they show.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/docs/guide/images"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pairs=$(sed -n '/^# scene  image$/,$p' "$0" | grep -v '^#')
scenes=$(printf '%s\n' "$pairs" | awk '{print $1}')
# shellcheck disable=SC2086 # one argument per scene
"$root/scripts/screenshots.sh" "$work" $scenes >/dev/null
mkdir -p "$out"
printf '%s\n' "$pairs" | while read -r scene image; do
    cp "$work/$scene.png" "$out/$image"
    echo "$out/$image"
done
exit 0

# scene  image
guide-main-window main-window.png
add-folder add-folder.png
guide-first-add-folder first-add-folder.png
guide-first-file-information first-file-information.png
guide-first-progress first-progress.png
guide-first-summary first-summary.png
manage-sets manage-sets.png
file-information file-information.png
progress progress.png
action-summary action-summary.png
browse-backup browse-backup.png
preview preview.png
error-prompt error-prompt.png
schedule-event-weekly-email schedule-event.png
tray-menu tray-menu.png
view-log view-log.png
settings-general settings-general.png
settings-backup settings-backup.png
settings-scheduler settings-scheduler.png
settings-missed settings-missed.png
check-for-updates check-for-updates.png
feedback feedback.png
mass-deletion mass-deletion.png
set-options set-options.png
versions versions.png
settings-compare settings-compare.png
