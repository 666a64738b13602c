// Keeps the ui library buildable while no window exists yet.
