# Benchmarks are not built for wasm: empty targets keep the top-level description valid.
add_library(benchmark::benchmark INTERFACE IMPORTED)
add_library(benchmark::benchmark_main INTERFACE IMPORTED)
set(benchmark_FOUND TRUE)
