#pragma once

enum class Decoding { success, data_error };

// Decodes the payload after its header to the kernel load address. A success has written at least
// one byte: `decoded_size` of them, or fewer if the stream's end marker came first.
[[nodiscard]] Decoding decode_kernel();
