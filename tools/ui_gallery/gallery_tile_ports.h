#pragma once

// Courseware tiles that ask nothing of the network: thumbnails and page
// addresses stay with the gallery.
void UseQuietTilePorts();
