#pragma once

// Forward declarations for headers that declare `static void Describe(dw::TypeBuilder<T>&)`.
namespace dw {
template <class T>
class TypeBuilder;
}  // namespace dw
