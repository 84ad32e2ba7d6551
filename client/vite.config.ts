import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import { defineConfig } from 'vitest/config';

// The engine's WebAssembly module is built by CMake (make wasm) outside this folder.
const engineModule = fileURLToPath(new URL('../build/wasm/bin/pradelo-engine.mjs', import.meta.url));

export default defineConfig({
  plugins: [react()],
  resolve: {
    alias: { '@pradelo/engine-wasm': engineModule },
  },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // The engine's WebAssembly travels inside the main bundle as one module.
    chunkSizeWarningLimit: 2000,
  },
  test: {
    include: ['src/**/*.test.ts', 'src/**/*.test.tsx'],
    environment: 'node',
  },
});
