// Typed wrappers of the engine's diseases operations.
export {};
