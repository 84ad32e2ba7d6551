// Typed wrappers of the engine's plans operations.
export {};
