/*
 * Describes MeshFilter to the type system through one field, "mesh".
 */
#include "platform/MeshFilter.h"

#include "platform/FieldCodec.h"

namespace dw {

void MeshFilter::Describe(TypeBuilder<MeshFilter>& type) { type.Field("mesh", &MeshFilter::mesh_); }

}  // namespace dw
