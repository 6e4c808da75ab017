#include "render/marker_mesh.h"

#include "assets/model.h"
#include "core/log.h"
#include "platform/gl_functions.h"
#include "render/programs/strip_program.h"
#include "world/map_view.h"

void markerMeshVertices(const model& marker, chunk_array<vec3>& out)
{
    out.clear();
    for (const modelTriangle& t : marker.m_aTriangles) {
        if (!t.a || !t.b || !t.c) continue;
        out.push(t.a->position);
        out.push(t.b->position);
        out.push(t.c->position);
    }
}

void uiMapView::drawMarkerMesh()
{
    // The marker's triangles are read once; without its model the marker is
    // simply not shown, and the log says why once.
    if (!m_bMarkerMeshRead) {
        m_bMarkerMeshRead = true;
        if (const model* marker = getModel(m_assets.getModelIndex(kMarkerModelName)))
            markerMeshVertices(*marker, m_aMarkerVertices);
        else
            logLine("marker model not found: %s", kMarkerModelName);
    }
    drawStripVertices(m_iStripVBO, m_aMarkerVertices, GL_TRIANGLES);
}
