#pragma once
// Enumerations, caption-button records and the stored appearance of a
// ZPContainer, shared by its face, its window states and its mouse handling.
#include <QImage>
#include <QString>
#include <QtGlobal>

namespace container {

enum ZephraBorderStyle : qint32 { zphBorderNone = 0, zphBorderInset = 1, zphBorderForm = 2 };
enum ZephraAutoSize : qint32 { zphAutoSizeNone = 0, zphAutoSizeChildren = 1 };
enum ZephraWindowStates : qint32 { zphNormal = 0, zphMinimized = 1, zphMaximized = 2 };
enum ZephraTitleBarStyles : qint32 { zphNoTitleBar = 0, zphTitleBarCaption = 1, zphTitleBarVirtualForm = 2 };
enum Alignment : qint32 { AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };

// OLE colours: the high bit marks a system colour whose index is in the low bits.
namespace ole {
inline constexpr quint32 ActiveTitleText = 0x80000009u;
inline constexpr quint32 ActiveTitle = 0x80000002u;
inline constexpr quint32 GradientActiveTitle = 0x8000001Bu;
inline constexpr quint32 InactiveTitle = 0x80000003u;
inline constexpr quint32 GradientInactiveTitle = 0x8000001Cu;
inline constexpr quint32 InactiveTitleText = 0x80000013u;
inline constexpr quint32 Highlight3D = 0x80000014u;
inline constexpr quint32 ButtonShadow = 0x80000010u;
inline constexpr quint32 WindowFrame = 0x80000006u;
inline constexpr quint32 ButtonFace = 0x8000000Fu;
} // namespace ole

// One element of the title bar as last drawn; rectangle in twips, inclusive.
struct CaptionButtonInfo {
    bool Shown = false;
    bool Pressed = false;
    float Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Enabled = true;

    bool contains(float x, float y) const { return Left <= x && x <= Right && Top <= y && y <= Bottom; }
};

// The properties that the container keeps in its own fields, with the values
// of a new object (the new-instance defaults are applied separately).
struct ContainerProps {
    qint32 BorderStyle = 0;
    bool TitleBarDrag = false;
    qint32 TitleBar = 0;
    QImage Picture;
    bool CloseButton = false, MinButton = false, MaxButton = false, ControlBox = false;
    qint32 AutoSize = 0;
    bool AlignFull = false;
    QImage Icon;
    quint32 ColorActiveTitleBarText = 0;
    quint32 ColorActiveTitleBar1 = 0;
    quint32 ColorActiveTitleBar2 = 0;
    quint32 ColorInactiveTitleBar1 = 0;
    quint32 ColorInactiveTitleBar2 = 0;
    quint32 ColorInactiveTitleBarText = 0;
    quint32 ColorHighlight = 0;
    quint32 ColorShadow = 0;
    quint32 ColorOutline = 0;
    quint32 ColorCaptionButton = 0;
    bool StretchPicture = false;
    bool UserSizeable = false;
    QString Caption;
    qint32 WindowState = 0;
    qint32 Alignment = 0;
    // Forwarded to the framework control, read here for drawing.
    quint32 BackColor = ole::ButtonFace;
    // Private state that the drawing reads.
    bool HasVirtualFocus = false;
};

} // namespace container
