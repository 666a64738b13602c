#error "Platform and core code must not include QtGui or QtWidgets headers; windows belong in a ui/ folder."
