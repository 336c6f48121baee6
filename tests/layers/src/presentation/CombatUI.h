// Stands for a screen header.
