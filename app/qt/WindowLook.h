// The look the window starts with: its font and the visual style "Ombra 6".
#pragma once

#include <QFont>
#include <QString>

namespace tabulon {

// The title of the program's message boxes and dialogs. The main window's
// caption is its own and carries nothing more: the application's display
// name stays unset, since the platform would append it to every title.
inline const QString kApplicationTitle = QStringLiteral("Tabulon");

// The main window's caption, exactly as the title bar shows it.
inline const QString kWindowCaption = QStringLiteral("Tabulon - By Velmont - V 1.05");

// The style the program activates at start-up.
inline const QString kStyleName = QStringLiteral("Ombra 6");

// Tahoma at a height of 11 pixels. The Tahoma that Debian's fonts-wine
// ships is registered on first use when it is there; otherwise a sans-serif
// font stands in.
QFont WindowFont();

// Makes the program's resources (style sheets, icon) readable; more calls
// do nothing.
void LoadResources();

// Activates the named style from the program's resources. On failure the
// reason is returned (and nothing changes); empty on success.
QString ActivateStyle(const QString& name);

// The application's look before its window is made, as `tabulon` starts:
// the Fusion style under "Ombra 6", the window's font, the resources.
// Returns ActivateStyle's answer for "Ombra 6".
QString SetUpLook();

}  // namespace tabulon
