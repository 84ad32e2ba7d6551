// The Emscripten module built from engine/wasm/binding.cpp.
declare module '@pradelo/engine-wasm' {
  export interface PradeloEngineModule {
    /** Runs one operation of the engine's table: JSON text in, JSON text out. */
    call(operation: string, inputJson: string): string;
    /** JSON list of { name, inputKeys }. */
    operations(): string;
  }
  export default function createPradeloEngine(options?: object): Promise<PradeloEngineModule>;
}
