// Typed wrappers of the engine's evaluation operations.
export {};
