// Typed wrappers of the engine's vaccines operations.
export {};
