# For orca_hears.sh with NEROLT_A11Y_SET="62=1" (the preview before the run): Go, then in the preview's
# list the file's row; its context menu by the Menu key, Skip by its letter; Shift+Ins on the same row;
# the menu by Shift+F10, Delete by the arrows and Return; Up to the folder's row. Orca should say the
# menu's first item when it opens and each change in a few words ("Skip: file.txt").
sleep 4
for i in 1 2; do xdotool key Tab; sleep 1.5; done
xdotool key space; sleep 8
xdotool key Down; sleep 1.5
xdotool key Menu; sleep 2
xdotool key s; sleep 3
xdotool key shift+Insert; sleep 2
xdotool key shift+F10; sleep 2
xdotool key Down Down; sleep 1.5
xdotool key Return; sleep 3
xdotool key Up; sleep 2
