# For orca_hears.sh with NEROLT_A11Y_SET="62=1" (the preview before the run): Go, then in the preview's
# list the file's row; its context menu by the Menu key, Skip by the arrows and Return; the menu again,
# closed by Escape. Orca should say "Skip: file.txt" after the item, without the window's name, the list
# or the row; after Escape, the list's row as the focus comes back.
sleep 4
for i in 1 2; do xdotool key Tab; sleep 1.5; done
xdotool key space; sleep 8
xdotool key Down; sleep 1.5
xdotool key Menu; sleep 2
xdotool key Down; sleep 1.5
xdotool key Return; sleep 3
xdotool key Menu; sleep 2
xdotool key Escape; sleep 2
