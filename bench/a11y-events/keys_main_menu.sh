# For orca_hears.sh: the main window's Help menu opened by the keyboard, moved in, closed with Escape;
# then the Configure menu opened and closed. Orca should say the menu's item on opening, without the
# window's name; the window's name and its button when the menu closes.
sleep 4
for i in 1 2 3; do xdotool key Tab; sleep 1.5; done
xdotool key space; sleep 2
xdotool key Down; sleep 1.5
xdotool key Escape; sleep 2
for i in 1 2; do xdotool key shift+Tab; sleep 1.5; done
xdotool key Return; sleep 2
xdotool key Escape; sleep 2
xdotool key Tab; sleep 2
