#pragma once

// Qt's own dialogs and widgets (the open-file, print and print-preview
// dialogs, the date pickers' calendar, context menus of edit boxes) speak
// Chinese like the rest of the program: Qt's Chinese translations and the
// Chinese locale for the dates and numbers Qt shows. The program's own texts
// and stored values do not depend on either: its conversions use the C
// locale (data/conversions.h).
namespace ui {

// Call just before the application object is made. Qt takes its system
// locale (the file dialog's dates and sizes) from the environment while the
// object is made; this names Chinese there for that moment.
void nameChineseLocaleForQt();

// Call once right after. Puts the environment and the C library's locale back
// as they were (started programs and C routines see what the program was
// given), sets Qt's default locale to Chinese and loads Qt's translations.
// False when the translations could not be loaded.
bool useChineseForQt();

}  // namespace ui
