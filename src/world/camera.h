// The camera: the map pixel at the top-left corner of the screen (camerax,
// cameray) following a hero's trail slot or an NPC, panning or gliding under
// script control, kept on a cropped map or wrapped round a wrapping one.
// Its settings are general-data words 45 (mode) to 49.
#pragma once

// Values of the camera mode (general word 45).
enum CameraMode { cameraStopped = -1, cameraHero = 0, cameraNpc = 1, cameraPan = 2, cameraGlide = 3 };

// One tick of the camera by its mode; then confinecamera.
void updatecamera();
// Keeps the camera on a cropped map (stopping a pan or a glide's axis that
// hits the edge) or wraps it round a wrapping map.
void confinecamera(int& x, int& y);
// One 5-pixel pan step in the direction in general word 46.
void nudgecamera();
