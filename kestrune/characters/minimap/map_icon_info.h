#pragma once
// MapIconInfo: the link from a character to its mini-map icon (MapManager.MapIconInfo to scripts).
namespace Kestrune {

struct MapIconInfo {
    int index = -1;         // icon number 0..999, -1 for none
    bool isRotate = false;  // the icon turns with the character
};

}  // namespace Kestrune
