/*
 * Binds the "mesh" field to the component's mesh pointer.
 */
#include "platform/render/MeshFilter.h"

#include "platform/object/FieldCodec.h"

namespace dw {

void MeshFilter::Describe(TypeBuilder<MeshFilter>& type) { type.Field("mesh", &MeshFilter::mesh_); }

}  // namespace dw
