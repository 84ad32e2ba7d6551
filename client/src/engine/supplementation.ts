// Typed wrappers of the engine's supplementation operations.
export {};
