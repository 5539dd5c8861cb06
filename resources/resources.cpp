#include <QtCore/qglobal.h>

// Anchor for the resource library; the resources themselves are compiled in
// by qt_add_resources and registered by their own initialisers.
namespace quorlix_resources_anchor {
int unused = 0;
}
