// Typed wrappers of the engine's growth operations.
export {};
