// Typed wrappers of the engine's safety operations.
export {};
