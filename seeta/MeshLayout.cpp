#include "seeta/MeshLayout.h"

namespace seeta {

// Layout order: 0 and 9 the eye centres; 1/2 and 10/11 the eye corners (the
// image's left corner first); 3/4 and 12/13 the middles of the upper and lower
// lids; 5-8 and 14-17 lid points beside them; 18/19 and 26/27 the brow ends;
// 20-25 and 28-33 upper and lower brow edges; 34 the nose tip; 35 and 40-43
// the nose's lower edge; 36-39 the bridge; 44/45 the nose wings; 46/47 the
// mouth corners; 48-59 the lips; 60-80 the contour from temple to temple.
// Each point's mirror-image partner is made of the mirror-image vertices.
const LayoutPointVertices kLayoutVertices[kLayoutPointCount] = {
    {{33, 160, 158, 133, 153, 144}},  // 0 eye centre
    {{33, -1}},                       // 1 outer corner
    {{133, -1}},                      // 2 inner corner
    {{159, -1}},                      // 3 upper lid middle
    {{145, -1}},                      // 4 lower lid middle
    {{160, -1}},                      // 5 upper lid, outer side
    {{144, -1}},                      // 6 lower lid, outer side
    {{158, -1}},                      // 7 upper lid, inner side
    {{153, -1}},                      // 8 lower lid, inner side
    {{362, 385, 387, 263, 373, 380}},  // 9 eye centre
    {{362, -1}},                      // 10 inner corner
    {{263, -1}},                      // 11 outer corner
    {{386, -1}},                      // 12 upper lid middle
    {{374, -1}},                      // 13 lower lid middle
    {{385, -1}},                      // 14 upper lid, inner side
    {{380, -1}},                      // 15 lower lid, inner side
    {{387, -1}},                      // 16 upper lid, outer side
    {{373, -1}},                      // 17 lower lid, outer side
    {{70, 46, -1}},                   // 18 brow, outer end
    {{107, 55, -1}},                  // 19 brow, inner end
    {{105, -1}},                      // 20 upper edge, middle
    {{52, -1}},                       // 21 lower edge, middle
    {{63, -1}},                       // 22 upper edge, outer side
    {{53, -1}},                       // 23 lower edge, outer side
    {{66, -1}},                       // 24 upper edge, inner side
    {{65, -1}},                       // 25 lower edge, inner side
    {{336, 285, -1}},                 // 26 brow, inner end
    {{300, 276, -1}},                 // 27 brow, outer end
    {{334, -1}},                      // 28 upper edge, middle
    {{282, -1}},                      // 29 lower edge, middle
    {{296, -1}},                      // 30 upper edge, inner side
    {{295, -1}},                      // 31 lower edge, inner side
    {{293, -1}},                      // 32 upper edge, outer side
    {{283, -1}},                      // 33 lower edge, outer side
    {{4, -1}},                        // 34 nose tip
    {{2, -1}},                        // 35 below the nose tip
    {{8, -1}},                        // 36 above the bridge
    {{6, -1}},                        // 37 bridge, top
    {{195, -1}},                      // 38 bridge, middle
    {{5, 4, -1}},                     // 39 bridge, above the tip
    {{240, -1}},                      // 40 lower edge, outer end
    {{460, -1}},                      // 41 lower edge, outer end
    {{97, -1}},                       // 42 lower edge, inner
    {{326, -1}},                      // 43 lower edge, inner
    {{64, -1}},                       // 44 nose wing
    {{294, -1}},                      // 45 nose wing
    {{61, -1}},                       // 46 mouth corner
    {{291, -1}},                      // 47 mouth corner
    {{0, -1}},                        // 48 upper lip, middle
    {{13, -1}},                       // 49 inner upper lip, middle
    {{39, -1}},                       // 50 upper lip
    {{269, -1}},                      // 51 upper lip
    {{82, -1}},                       // 52 inner upper lip
    {{312, -1}},                      // 53 inner upper lip
    {{14, -1}},                       // 54 inner lower lip, middle
    {{17, -1}},                       // 55 lower lip, middle
    {{87, -1}},                       // 56 inner lower lip
    {{317, -1}},                      // 57 inner lower lip
    {{181, -1}},                      // 58 lower lip
    {{405, -1}},                      // 59 lower lip
    {{21, -1}},                       // 60 temple, upper
    {{251, -1}},                      // 61 temple, upper
    {{162, -1}},                      // 62 temple
    {{389, -1}},                      // 63 temple
    {{152, -1}},                      // 64 chin
    {{127, -1}},                      // 65 jaw, from the image's left
    {{93, -1}},                       // 66
    {{132, -1}},                      // 67
    {{58, -1}},                       // 68
    {{172, -1}},                      // 69
    {{136, -1}},                      // 70
    {{149, -1}},                      // 71
    {{148, -1}},                      // 72
    {{356, -1}},                      // 73 jaw, from the image's right
    {{323, -1}},                      // 74
    {{361, -1}},                      // 75
    {{288, -1}},                      // 76
    {{397, -1}},                      // 77
    {{365, -1}},                      // 78
    {{378, -1}},                      // 79
    {{377, -1}},                      // 80
};

void Form81FromMesh(const SeetaPointF* mesh, SeetaPointF* layout81) {
  for (int k = 0; k < kLayoutPointCount; ++k) {
    double x = 0.0, y = 0.0;
    int count = 0;
    for (int v : kLayoutVertices[k].vertices) {
      if (v < 0) break;
      x += mesh[v].x;
      y += mesh[v].y;
      ++count;
    }
    layout81[k] = {x / count, y / count};
  }
}

}  // namespace seeta
