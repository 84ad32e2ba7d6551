// Typed wrappers of the engine's protocols operations.
export {};
